// The Input module's interface: four controller ports as devices with named controls, and actions
// bound to those controls.
#pragma once

#include <cstdint>

void VkiInputModuleBoot();
void VkiInputModuleQuit();
void VkiInputModuleRegister();

// The shell's disc-error latch: every motor stops while the error stands (the requested commands
// are kept) and each gets its last request back when it clears.
void VkiInputDevVibrationAllHalt();
void VkiInputDevVibrationAllResume();
// The device's name, or "" for a handle that is no listed device.
const char* VkiInputDevNameGet(const void* devId);

// ---- script-facing: devices. Devices are record addresses, controls their index as a handle ----
void* VkeInputDevIdGet(const char* name, int32_t index);
void* VkeInputDevCtrlIdGet(void* devId, const char* name);
float VkeInputDevCtrlValCurGet(void* devId, void* ctrlId);
float VkeInputDevCtrlValPrevGet(void* devId, void* ctrlId);
float VkeInputDevCtrlValChgGet(void* devId, void* ctrlId);
bool VkeInputDevConnectChk(void* devId);
bool VkeInputDevValidChk(void* devId);
void VkeInputDevEnable(void* devId);
void VkeInputDevDisable(void* devId);
void VkeInputDevVibrationStart(void* devId, float strength);
void VkeInputDevVibrationStop(void* devId);

// ---- script-facing: actions (record addresses) ----
void* VkeInputActionCreate(const char* name);
void VkeInputActionDestroy(void* actionId);
void VkeInputActionDevCtrlAdd(void* actionId, void* devId, void* ctrlId);
void VkeInputActionDevCtrlSub(void* actionId, void* devId, void* ctrlId);
void VkeInputActionRepeatHzSet(void* actionId, float rate);
float VkeInputActionValCurGet(void* actionId);
void VkeInputActionValCurSet(void* actionId, float value);
float VkeInputActionValPrevGet(void* actionId);
void VkeInputActionValPrevSet(void* actionId, float value);
float VkeInputActionValChgGet(void* actionId);
void VkeInputActionValChgSet(void* actionId, float value);

// Every device (then each control's change), then every action, newest first.
void VkeInputRefresh();
