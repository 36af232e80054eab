// The Input module's controller layer: the four pad devices over the console's PAD and SI
// libraries, the sampling callback with its two status rows, the reset combination and rumble.
#include <cstdlib>
#include <cstring>

#include "Platform/Pad/Pad.h"
#include "Platform/Si/Si.h"
#include "Source/Input/Input.h"
#include "Source/Input/InputLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"

namespace {

constexpr int kPortQty = PAD_MAX_CONTROLLERS;
constexpr uintptr_t kMissingResetRefreshes = 60;  // the 61st refresh without a controller resets
constexpr int32_t kSoftResetRefreshes = 15;       // the 16th refresh of the combination resets
constexpr uint16_t kSoftResetButtons = PAD_BUTTON_START | PAD_BUTTON_X | PAD_BUTTON_B;
// A stick half's value per unit of deflection: full deflection (56 main, 44 substick) reads 1.0.
constexpr float kStickScale = 2.2678f;
constexpr float kSubstickScale = 2.8863f;

// Row 0 receives each raw reading; row 1 keeps each port's last good reading, with `err`
// overwritten by any later error. The host samples on the main thread between refreshes, so a
// refresh never meets a half-written row.
PADStatus inputSysDevPadArr[2][kPortQty];
uint32_t inputSysDevPadRumbleArr[kPortQty];
int32_t inputSysDevPadSoftResetArr[kPortQty];

enum PadCtrl_ {
  PAD_CTRL_STICK_L_X,
  PAD_CTRL_STICK_L_L,
  PAD_CTRL_STICK_L_R,
  PAD_CTRL_STICK_L_Y,
  PAD_CTRL_STICK_L_U,
  PAD_CTRL_STICK_L_D,
  PAD_CTRL_STICK_R_X,
  PAD_CTRL_STICK_R_L,
  PAD_CTRL_STICK_R_R,
  PAD_CTRL_STICK_R_Y,
  PAD_CTRL_STICK_R_U,
  PAD_CTRL_STICK_R_D,
  PAD_CTRL_DPAD_L,  // the first button control
};

const char inputSysDevPadCtrlNameArr[INPUT_PAD_CTRL_QTY][INPUT_NAME_SIZE] = {
    "stick_l_x", "stick_l_l", "stick_l_r", "stick_l_y", "stick_l_u", "stick_l_d", "stick_r_x", "stick_r_l",
    "stick_r_r", "stick_r_y", "stick_r_u", "stick_r_d", "dpad_l",    "dpad_r",    "dpad_u",    "dpad_d",
    "a",         "b",         "x",         "y",         "z",         "l",         "r",         "start",
};

// The button bits of controls 12 to 23.
const uint16_t kButtonBits[INPUT_PAD_CTRL_QTY - PAD_CTRL_DPAD_L] = {
    PAD_BUTTON_LEFT, PAD_BUTTON_RIGHT, PAD_BUTTON_UP, PAD_BUTTON_DOWN, PAD_BUTTON_A,  PAD_BUTTON_B,
    PAD_BUTTON_X,    PAD_BUTTON_Y,     PAD_TRIGGER_Z, PAD_TRIGGER_L,   PAD_TRIGGER_R, PAD_BUTTON_START,
};

float Half(int8_t s, bool positive, float scale) {
  if (positive ? s <= 0 : s >= 0) return 0.0f;
  return scale * static_cast<float>(s < 0 ? -s : s) / 127.0f;
}

// The signed axes (controls 0, 3, 6 and 9) are never written.
void ValuesWrite(const PADStatus& st, float* cur) {
  cur[PAD_CTRL_STICK_L_L] = Half(st.stickX, false, kStickScale);
  cur[PAD_CTRL_STICK_L_R] = Half(st.stickX, true, kStickScale);
  cur[PAD_CTRL_STICK_L_U] = Half(st.stickY, true, kStickScale);
  cur[PAD_CTRL_STICK_L_D] = Half(st.stickY, false, kStickScale);
  cur[PAD_CTRL_STICK_R_L] = Half(st.substickX, false, kSubstickScale);
  cur[PAD_CTRL_STICK_R_R] = Half(st.substickX, true, kSubstickScale);
  cur[PAD_CTRL_STICK_R_U] = Half(st.substickY, true, kSubstickScale);
  cur[PAD_CTRL_STICK_R_D] = Half(st.substickY, false, kSubstickScale);
  for (int k = PAD_CTRL_DPAD_L; k < INPUT_PAD_CTRL_QTY; ++k) {
    cur[k] = (st.button & kButtonBits[k - PAD_CTRL_DPAD_L]) ? 1.0f : 0.0f;
  }
}

// A port reporting no controller is reset at every sampling; the refresh adds one more reset
// every 61 refreshes.
void ConnectionRefresh(InputDevRec_* dev, int8_t err) {
  if (err == PAD_ERR_NONE) {
    dev->connected = 1;
    dev->sysDataPtr = 0;
  } else if (err == PAD_ERR_NO_CONTROLLER) {
    if (++dev->sysDataPtr > kMissingResetRefreshes) {
      PADReset(PadChanBit(dev->devType));
      dev->sysDataPtr = 0;
    }
    dev->connected = 0;
  }
}

// START, X and B held alone ask for a console reset from the 16th refresh on. The request goes
// through the present's gate (card idle, button up), so a card write is never cut short.
void SoftResetRefresh(int port, uint16_t button) {
  if (button != kSoftResetButtons) {
    inputSysDevPadSoftResetArr[port] = 0;
    return;
  }
  if (++inputSysDevPadSoftResetArr[port] > kSoftResetRefreshes) VkeShellSysReset();
}

int32_t InputSysDevPadCtrlIdGet(InputDevRec_*, const char* name) {
  if (name == nullptr) return 0;
  for (int32_t id = 0; id < INPUT_PAD_CTRL_QTY; ++id) {
    if (std::strcmp(inputSysDevPadCtrlNameArr[id], name) == 0) return id;
  }
  return 0;
}

void InputSysDevPadRefresh(InputDevRec_* dev) {
  int port = dev->devType;
  const PADStatus& st = inputSysDevPadArr[1][port];
  ConnectionRefresh(dev, st.err);
  if (st.err != PAD_ERR_NONE) return;
  SoftResetRefresh(port, st.button);
  float* swap = dev->bufferCurPtr;
  dev->bufferCurPtr = dev->bufferPrevPtr;
  dev->bufferPrevPtr = swap;
  ValuesWrite(st, dev->bufferCurPtr);
}

void InputSysDevPadRefreshCallback() {
  PADStatus* raw = inputSysDevPadArr[0];
  PADRead(raw);
  PADClampCircle(raw);
  uint32_t missing = 0;
  for (int port = 0; port < kPortQty; ++port) {
    PADStatus& good = inputSysDevPadArr[1][port];
    switch (raw[port].err) {
      case PAD_ERR_NONE:
        good = raw[port];
        break;
      case PAD_ERR_NO_CONTROLLER:
        good.err = PAD_ERR_NO_CONTROLLER;
        missing |= PadChanBit(port);
        break;
      case PAD_ERR_NOT_READY:
      case PAD_ERR_TRANSFER:
        good.err = raw[port].err;
        break;
      default:
        break;
    }
  }
  if (missing != 0) PADReset(missing);
}

void InputSysDevPadBoot() {
  std::memset(inputSysDevPadArr, 0, sizeof inputSysDevPadArr);
  for (PADStatus& good : inputSysDevPadArr[1]) good.err = PAD_ERR_NO_CONTROLLER;
  std::memset(inputSysDevPadRumbleArr, 0, sizeof inputSysDevPadRumbleArr);
  std::memset(inputSysDevPadSoftResetArr, 0, sizeof inputSysDevPadSoftResetArr);
  PADInit();
  PADControlAllMotors(inputSysDevPadRumbleArr);
  PADSetSamplingCallback(InputSysDevPadRefreshCallback);
  SISetSamplingRate(0);
}

// A failed allocation leaves the port without a device.
void InputSysDevPadCreate(int32_t port) {
  auto* dev = static_cast<InputDevRec_*>(std::calloc(1, sizeof(InputDevRec_)));
  if (dev == nullptr) return;
  dev->bufferChgPtr = static_cast<float*>(std::calloc(INPUT_PAD_CTRL_QTY, sizeof(float)));
  dev->bufferCurPtr = static_cast<float*>(std::calloc(INPUT_PAD_CTRL_QTY, sizeof(float)));
  dev->bufferPrevPtr = static_cast<float*>(std::calloc(INPUT_PAD_CTRL_QTY, sizeof(float)));
  if (dev->bufferChgPtr == nullptr || dev->bufferCurPtr == nullptr || dev->bufferPrevPtr == nullptr) {
    InputDevFree(dev);
    return;
  }
  std::strcpy(dev->devName, "pad");
  dev->enabled = 1;
  dev->devClass = INPUT_DEV_CLASS_PAD;
  dev->devType = port;
  dev->numCtrls = INPUT_PAD_CTRL_QTY;
  dev->devCtrlIdCb = InputSysDevPadCtrlIdGet;
  dev->devRefreshCb = InputSysDevPadRefresh;
  InputDevAppend(dev);
}

bool IsPad(const InputDevRec_* dev) {
  return dev->devClass == INPUT_DEV_CLASS_PAD && dev->devType >= 0 && dev->devType < kPortQty;
}

}  // namespace

void InputSysModuleBoot() {
  InputSysDevPadBoot();
  for (int32_t port = 0; port < kPortQty; ++port) InputSysDevPadCreate(port);
}

void InputSysModuleQuit() {}

// {====================================================================== rumble
// During a disc error the command is only remembered; the resume sends it.
void InputSysDevVibrationStart(InputDevRec_* dev, float strength) {
  if (!IsPad(dev)) return;
  uint32_t command = strength > 0.5f ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP;
  inputSysDevPadRumbleArr[dev->devType] = command;
  if (!VkeShellErrorDiscCheck()) PADControlMotor(dev->devType, command);
}

void InputSysDevVibrationStop(InputDevRec_* dev) {
  if (!IsPad(dev)) return;
  inputSysDevPadRumbleArr[dev->devType] = PAD_MOTOR_STOP;
  PADControlMotor(dev->devType, PAD_MOTOR_STOP);
}

void InputSysDevVibrationAllHalt() {
  const uint32_t stop[kPortQty] = {};
  PADControlAllMotors(stop);
}

void InputSysDevVibrationAllResume() {
  PADControlAllMotors(inputSysDevPadRumbleArr);
}
// }======================================================================
