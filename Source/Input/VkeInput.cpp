// The Input module's script-facing operations and its 23 globals. Every operation looks its device
// or action up in its list first, so a stale or foreign handle does nothing.
#include <cstdlib>
#include <cstring>

#include "Source/Input/Input.h"
#include "Source/Input/InputLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// The control a handle names, or -1 outside the device's controls.
int32_t CtrlIndex(const InputDevRec_* dev, const void* ctrlId) {
  // A control handle is the index itself stored in a pointer, so null is control 0, not a missing
  // control. The unsigned compare rejects a real address and an index past the end in one test:
  // with 24 controls, handle 23 gives 23 and handle 24 gives -1.
  uintptr_t index = reinterpret_cast<uintptr_t>(ctrlId);
  return index < static_cast<uintptr_t>(dev->numCtrls) ? static_cast<int32_t>(index) : -1;
}

// The member pointer picks the buffer, and the record's pointer is read afresh on each call
// because the pad refresh swaps bufferCurPtr and bufferPrevPtr; a cached float pointer would
// alternate between the two samples. A result of 0.0 can mean an unlisted device, a control out of
// range or a control at rest.
float CtrlValue(void* devId, void* ctrlId, float* InputDevRec_::*buffer) {
  InputDevRec_* dev = InputDevFind(devId);
  if (dev == nullptr) return 0.0f;
  int32_t index = CtrlIndex(dev, ctrlId);
  return index >= 0 ? (dev->*buffer)[index] : 0.0f;
}

}  // namespace

// {====================================================================== devices
void* VkeInputDevIdGet(const char* name, int32_t index) {
  if (name == nullptr) return nullptr;
  for (InputDevRec_* dev = inputDevList; dev != nullptr; dev = dev->nextDevPtr) {
    // The index falls only when the name matches, so it counts among devices of the same name. All
    // pads are called "pad": index 2 gives the third one listed, which is port 2 only if ports 0
    // and 1 both got their device. A negative index never reaches 0 and ends in null.
    if (std::strcmp(dev->devName, name) == 0 && index-- == 0) return dev;
  }
  return nullptr;
}

// 0 for an unknown name, which is also the first control's identifier.
void* VkeInputDevCtrlIdGet(void* devId, const char* name) {
  InputDevRec_* dev = InputDevFind(devId);
  if (dev == nullptr || dev->devCtrlIdCb == nullptr) return nullptr;
  // The index is widened to pointer size here and CtrlIndex turns it back: "a" is entry 16 of the
  // pad's names, so its handle is 16. Null also comes back for an unlisted device, so the caller
  // can't tell that case from control 0.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(dev->devCtrlIdCb(dev, name)));
}

// When the last reading was an error the pad refresh returns before the swap, so this keeps giving
// the last good values, even for a pad that was pulled out. VkeInputDevConnectChk tells the two
// apart.
float VkeInputDevCtrlValCurGet(void* devId, void* ctrlId) {
  return CtrlValue(devId, ctrlId, &InputDevRec_::bufferCurPtr);
}

float VkeInputDevCtrlValPrevGet(void* devId, void* ctrlId) {
  return CtrlValue(devId, ctrlId, &InputDevRec_::bufferPrevPtr);
}

float VkeInputDevCtrlValChgGet(void* devId, void* ctrlId) {
  return CtrlValue(devId, ctrlId, &InputDevRec_::bufferChgPtr);
}

// For a pad this turns to 1 on a good reading and to 0 on a no-controller one; a transfer or
// not-ready error leaves it as it was.
bool VkeInputDevConnectChk(void* devId) {
  InputDevRec_* dev = InputDevFind(devId);
  return dev != nullptr && dev->connected != 0;
}

bool VkeInputDevValidChk(void* devId) {
  return devId != nullptr;
}

void VkeInputDevEnable(void* devId) {
  if (InputDevRec_* dev = InputDevFind(devId)) dev->enabled = 1;
}

// Only the flag changes here: the value buffers keep their contents and a running motor is not
// stopped.
void VkeInputDevDisable(void* devId) {
  if (InputDevRec_* dev = InputDevFind(devId)) dev->enabled = 0;
}

// The motor is either on or off: a strength above 0.5 runs it, while 0.5 or less sends a stop.
void VkeInputDevVibrationStart(void* devId, float strength) {
  if (InputDevRec_* dev = InputDevFind(devId)) InputSysDevVibrationStart(dev, strength);
}

// The stop also replaces the remembered command, so a resume after a disc error does not start the
// motor again.
void VkeInputDevVibrationStop(void* devId) {
  if (InputDevRec_* dev = InputDevFind(devId)) InputSysDevVibrationStop(dev);
}
// }======================================================================

// {====================================================================== actions
void* VkeInputActionCreate(const char* name) {
  // The zeroed record is already a valid action: every binding slot has a null device and so is
  // free, and the repeat rate is 0.0.
  auto* action = static_cast<InputActionRec_*>(std::calloc(1, sizeof(InputActionRec_)));
  if (action == nullptr) return nullptr;
  // Copying at most 15 characters leaves the last byte at calloc's zero, which ends a name that
  // strncpy had to cut.
  if (name != nullptr) std::strncpy(action->actionName, name, INPUT_NAME_SIZE - 1);
  action->nextActionPtr = inputActionList;
  inputActionList = action;
  return action;
}

void VkeInputActionDestroy(void* actionId) {
  // The walk holds the address of the pointer that leads to each record, so removing the head
  // needs no case of its own. The handle is only compared, never read through, and an unknown one
  // runs off the end without effect.
  for (InputActionRec_** link = &inputActionList; *link != nullptr; link = &(*link)->nextActionPtr) {
    if (*link != actionId) continue;
    InputActionRec_* action = *link;
    *link = action->nextActionPtr;
    std::free(action);
    return;
  }
}

// The same pair may be bound twice; a ninth binding is ignored.
void VkeInputActionDevCtrlAdd(void* actionId, void* devId, void* ctrlId) {
  InputActionRec_* action = InputActionFind(actionId);
  InputDevRec_* dev = InputDevFind(devId);
  if (action == nullptr || dev == nullptr) return;
  // The first free slot is taken, and VkeInputActionDevCtrlSub can leave gaps, so the used slots
  // need not be the first numBindings ones.
  for (InputActionBindRec_& bind : action->bindArr) {
    if (bind.devId != nullptr) continue;
    bind = InputActionBindRec_{dev, ctrlId};
    ++action->numBindings;
    return;
  }
}

void VkeInputActionDevCtrlSub(void* actionId, void* devId, void* ctrlId) {
  InputActionRec_* action = InputActionFind(actionId);
  // A free slot has a null device and a null control, so without the null test a null pair would
  // match one and take numBindings below the true count.
  if (action == nullptr || devId == nullptr) return;
  for (InputActionBindRec_& bind : action->bindArr) {
    if (bind.devId != devId || bind.ctrlId != ctrlId) continue;
    bind = InputActionBindRec_{};
    --action->numBindings;
    // One call removes one binding; a pair that was bound twice needs two calls.
    return;
  }
}

void VkeInputActionRepeatHzSet(void* actionId, float rate) {
  if (InputActionRec_* action = InputActionFind(actionId)) action->repeatRate = rate;
}

// A setter's value lasts until the next refresh of a bound action; an action without bindings
// keeps it.
float VkeInputActionValCurGet(void* actionId) {
  InputActionRec_* action = InputActionFind(actionId);
  return action != nullptr ? action->valCur : 0.0f;
}
void VkeInputActionValCurSet(void* actionId, float value) {
  if (InputActionRec_* action = InputActionFind(actionId)) action->valCur = value;
}
float VkeInputActionValPrevGet(void* actionId) {
  InputActionRec_* action = InputActionFind(actionId);
  return action != nullptr ? action->valPrev : 0.0f;
}
void VkeInputActionValPrevSet(void* actionId, float value) {
  if (InputActionRec_* action = InputActionFind(actionId)) action->valPrev = value;
}
float VkeInputActionValChgGet(void* actionId) {
  InputActionRec_* action = InputActionFind(actionId);
  return action != nullptr ? action->valChg : 0.0f;
}
// The three values are stored independently: setting the current or previous value does not
// recompute the change.
void VkeInputActionValChgSet(void* actionId, float value) {
  if (InputActionRec_* action = InputActionFind(actionId)) action->valChg = value;
}
// }======================================================================

void VkiInputModuleRegister() {
  // Each string gives the argument types, then the result after ">": "si>a" is a string and an
  // integer in, an address out. It has to stay in step with the C++ signature.
  VkiScriptCallInReg(VkeInputActionCreate, "VkgInputActionCreate", "s>a");
  VkiScriptCallInReg(VkeInputActionDestroy, "VkgInputActionDestroy", "a");
  VkiScriptCallInReg(VkeInputActionDevCtrlAdd, "VkgInputActionDevCtrlAdd", "aaa");
  VkiScriptCallInReg(VkeInputActionDevCtrlSub, "VkgInputActionDevCtrlSub", "aaa");
  VkiScriptCallInReg(VkeInputActionRepeatHzSet, "VkgInputActionRepeatHzSet", "af");
  VkiScriptCallInReg(VkeInputActionValCurGet, "VkgInputActionValCurGet", "a>f");
  VkiScriptCallInReg(VkeInputActionValCurSet, "VkgInputActionValCurSet", "af");
  VkiScriptCallInReg(VkeInputActionValPrevGet, "VkgInputActionValPrevGet", "a>f");
  VkiScriptCallInReg(VkeInputActionValPrevSet, "VkgInputActionValPrevSet", "af");
  VkiScriptCallInReg(VkeInputActionValChgGet, "VkgInputActionValChgGet", "a>f");
  VkiScriptCallInReg(VkeInputActionValChgSet, "VkgInputActionValChgSet", "af");
  VkiScriptCallInReg(VkeInputDevIdGet, "VkgInputDevIdGet", "si>a");
  VkiScriptCallInReg(VkeInputDevCtrlIdGet, "VkgInputDevCtrlIdGet", "as>a");
  VkiScriptCallInReg(VkeInputDevCtrlValCurGet, "VkgInputDevCtrlValCurGet", "aa>f");
  VkiScriptCallInReg(VkeInputDevCtrlValPrevGet, "VkgInputDevCtrlValPrevGet", "aa>f");
  VkiScriptCallInReg(VkeInputDevCtrlValChgGet, "VkgInputDevCtrlValChgGet", "aa>f");
  VkiScriptCallInReg(VkeInputDevConnectChk, "VkgInputDevConnectChk", "a>?");
  VkiScriptCallInReg(VkeInputDevValidChk, "VkgInputDevValidChk", "a>?");
  VkiScriptCallInReg(VkeInputDevEnable, "VkgInputDevEnable", "a");
  VkiScriptCallInReg(VkeInputDevDisable, "VkgInputDevDisable", "a");
  VkiScriptCallInReg(VkeInputDevVibrationStart, "VkgInputDevVibrationStart", "af");
  VkiScriptCallInReg(VkeInputDevVibrationStop, "VkgInputDevVibrationStop", "a");
  VkiScriptCallInReg(VkeInputRefresh, "VkgInputRefresh", "");
}
