// The Input module's lists, boot and quit, and the per-frame refresh of devices and actions.
#include "Source/Input/Input.h"

#include <cstdlib>

#include "Source/Clock/Clock.h"
#include "Source/Input/InputLocal.h"

InputDevRec_* inputDevList = nullptr;
InputActionRec_* inputActionList = nullptr;

namespace {

void DevRefresh(InputDevRec_* dev) {
  dev->devRefreshCb(dev);
  for (int32_t i = 0; i < dev->numCtrls; ++i)
    dev->bufferChgPtr[i] = dev->bufferCurPtr[i] - dev->bufferPrevPtr[i];
}

// The largest current value of the bound controls; it starts at 0.0, so a negative one never wins.
float BindingMax(const InputActionRec_* action) {
  float best = 0.0f;
  int32_t read = 0;
  for (int k = 0; k < INPUT_ACTION_BIND_QTY && read < action->numBindings; ++k) {
    const InputActionBindRec_& bind = action->bindArr[k];
    if (bind.devId == nullptr) continue;
    float v = VkeInputDevCtrlValCurGet(bind.devId, bind.ctrlId);
    if (v > best) best = v;
    ++read;
  }
  return best;
}

// A held action pulses once per 1 / repeatRate seconds of real time. The time is the clocks'
// monotonic elapsed count: the calendar stamp steps back at a month's end and would withhold the
// pulses of an action held across it.
void Repeat(InputActionRec_* action) {
  VkiClockTsRec now = *VkiClockTsRealElapsedGet();
  if (action->valPrev == 0.0f) {
    action->repeatTs = now;
    return;
  }
  float elapsed = VkiClockTsToSecsFloat(VkiClockTsMathSub(&now, &action->repeatTs));
  if (elapsed < 1.0f / action->repeatRate) {
    action->valChg = 0.0f;
  } else {
    action->repeatTs = now;
    action->valChg = action->valCur;
  }
}

void ActionRefresh(InputActionRec_* action) {
  action->valPrev = action->valCur;
  action->valCur = BindingMax(action);
  action->valChg = action->valCur - action->valPrev;
  if (action->repeatRate != 0.0f) Repeat(action);
}

}  // namespace

// {====================================================================== lists
InputDevRec_* InputDevFind(const void* devId) {
  if (devId == nullptr) return nullptr;
  for (InputDevRec_* dev = inputDevList; dev != nullptr; dev = dev->nextDevPtr) {
    if (dev == devId) return dev;
  }
  return nullptr;
}

InputActionRec_* InputActionFind(const void* actionId) {
  if (actionId == nullptr) return nullptr;
  for (InputActionRec_* action = inputActionList; action != nullptr; action = action->nextActionPtr) {
    if (action == actionId) return action;
  }
  return nullptr;
}

void InputDevAppend(InputDevRec_* dev) {
  InputDevRec_** tail = &inputDevList;
  while (*tail != nullptr) tail = &(*tail)->nextDevPtr;
  dev->nextDevPtr = nullptr;
  *tail = dev;
}

void InputDevFree(InputDevRec_* dev) {
  std::free(dev->bufferChgPtr);
  std::free(dev->bufferCurPtr);
  std::free(dev->bufferPrevPtr);
  std::free(dev);
}

void InputDevAllFree() {
  while (inputDevList != nullptr) {
    InputDevRec_* next = inputDevList->nextDevPtr;
    InputDevFree(inputDevList);
    inputDevList = next;
  }
}

void InputActionAllFree() {
  while (inputActionList != nullptr) {
    InputActionRec_* next = inputActionList->nextActionPtr;
    std::free(inputActionList);
    inputActionList = next;
  }
}
// }======================================================================

// {====================================================================== module
// Devices live as long as the program; only a second boot (the tests') replaces them.
void VkiInputModuleBoot() {
  InputActionAllFree();
  InputDevAllFree();
  InputSysModuleBoot();
}

void VkiInputModuleQuit() {
  InputActionAllFree();
  InputSysModuleQuit();
}

void VkiInputDevVibrationAllHalt() {
  InputSysDevVibrationAllHalt();
}

void VkiInputDevVibrationAllResume() {
  InputSysDevVibrationAllResume();
}

const char* VkiInputDevNameGet(const void* devId) {
  InputDevRec_* dev = InputDevFind(devId);
  return dev != nullptr ? dev->devName : "";
}

void VkeInputRefresh() {
  for (InputDevRec_* dev = inputDevList; dev != nullptr; dev = dev->nextDevPtr) {
    if (dev->devRefreshCb != nullptr) DevRefresh(dev);
  }
  for (InputActionRec_* action = inputActionList; action != nullptr; action = action->nextActionPtr) {
    if (action->numBindings > 0) ActionRefresh(action);
  }
}
// }======================================================================
