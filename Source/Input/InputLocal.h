// Inside the input module: devices, actions, the two lists and the controller layer.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

constexpr int INPUT_NAME_SIZE = 16;  // names keep 15 characters and the terminator
constexpr int INPUT_ACTION_BIND_QTY = 8;
constexpr int32_t INPUT_DEV_CLASS_PAD = 2;
constexpr int32_t INPUT_PAD_CTRL_QTY = 24;

struct InputDevRec_;
using InputDevCtrlIdCb = int32_t (*)(InputDevRec_* dev, const char* name);
using InputDevRefreshCb = void (*)(InputDevRec_* dev);

struct InputDevRec_ {
  InputDevRec_* nextDevPtr;
  char devName[INPUT_NAME_SIZE];
  int32_t connected;  // 1 after a good reading, 0 after a no-controller one
  int32_t enabled;
  int32_t devClass;
  int32_t devType;  // the port, 0 to 3
  int32_t numCtrls;
  InputDevCtrlIdCb devCtrlIdCb;
  InputDevRefreshCb devRefreshCb;
  float* bufferChgPtr;
  float* bufferCurPtr;
  float* bufferPrevPtr;
  uintptr_t sysDataPtr;  // the controller layer's count of refreshes without a controller
};

struct InputActionBindRec_ {
  InputDevRec_* devId;  // null: the slot is free
  void* ctrlId;         // the control's index, as scripts hold it
};

struct InputActionRec_ {
  InputActionRec_* nextActionPtr;
  char actionName[INPUT_NAME_SIZE];
  int32_t numBindings;
  InputActionBindRec_ bindArr[INPUT_ACTION_BIND_QTY];
  float valChg;
  float valCur;
  float valPrev;
  float repeatRate;        // hertz; 0.0 = no auto-repeat
  VkiClockTsRec repeatTs;  // real time of the last press or repeat pulse
};

extern InputDevRec_* inputDevList;        // creation order
extern InputActionRec_* inputActionList;  // newest first

// The listed device or action with this identifier, or null: every operation looks its handle up
// first, so a stale or foreign handle is never read.
InputDevRec_* InputDevFind(const void* devId);
InputActionRec_* InputActionFind(const void* actionId);
// Appends a device to the list.
void InputDevAppend(InputDevRec_* dev);
// Frees a device record and its buffers (any of them may be null).
void InputDevFree(InputDevRec_* dev);
void InputDevAllFree();
void InputActionAllFree();

// ---- the controller layer (InputSys.Gcn.cpp) ----
void InputSysModuleBoot();
void InputSysModuleQuit();
void InputSysDevVibrationStart(InputDevRec_* dev, float strength);
void InputSysDevVibrationStop(InputDevRec_* dev);
void InputSysDevVibrationAllHalt();
void InputSysDevVibrationAllResume();
