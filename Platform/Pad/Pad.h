// Controller stand-in: four ports of status readings, port resets, rumble motors and the sampling
// callback, fed by a scripted input file, SDL2 game controllers and the keyboard, or nothing.
#pragma once

#include <cstdint>

// ---- console side ----
constexpr int PAD_MAX_CONTROLLERS = 4;

// `button` bits.
constexpr uint16_t PAD_BUTTON_LEFT = 0x0001;
constexpr uint16_t PAD_BUTTON_RIGHT = 0x0002;
constexpr uint16_t PAD_BUTTON_DOWN = 0x0004;
constexpr uint16_t PAD_BUTTON_UP = 0x0008;
constexpr uint16_t PAD_TRIGGER_Z = 0x0010;
constexpr uint16_t PAD_TRIGGER_R = 0x0020;
constexpr uint16_t PAD_TRIGGER_L = 0x0040;
constexpr uint16_t PAD_BUTTON_A = 0x0100;
constexpr uint16_t PAD_BUTTON_B = 0x0200;
constexpr uint16_t PAD_BUTTON_X = 0x0400;
constexpr uint16_t PAD_BUTTON_Y = 0x0800;
constexpr uint16_t PAD_BUTTON_START = 0x1000;

// `err` codes.
constexpr int8_t PAD_ERR_NONE = 0;
constexpr int8_t PAD_ERR_NO_CONTROLLER = -1;
constexpr int8_t PAD_ERR_NOT_READY = -2;
constexpr int8_t PAD_ERR_TRANSFER = -3;

// Port n's bit in a reset mask.
constexpr uint32_t PAD_CHAN0_BIT = 0x80000000u;
constexpr uint32_t PadChanBit(int port) {
  return PAD_CHAN0_BIT >> port;
}

constexpr uint32_t PAD_MOTOR_STOP = 0;
constexpr uint32_t PAD_MOTOR_RUMBLE = 1;

// The sticks' full deflection after PADClampCircle.
constexpr int PAD_STICK_RADIUS = 56;
constexpr int PAD_SUBSTICK_RADIUS = 44;

struct PADStatus {
  uint16_t button;
  int8_t stickX;  // right positive
  int8_t stickY;  // up positive
  int8_t substickX;
  int8_t substickY;
  uint8_t triggerLeft;  // analog travel, 0 to 255
  uint8_t triggerRight;
  uint8_t analogA;
  uint8_t analogB;
  int8_t err;
};

using PADSamplingCallback = void (*)();

int32_t PADInit();
// Fills all four ports from the host's current source; returns the mask of ports read well.
uint32_t PADRead(PADStatus* status);
// Each stick to its circle (radius 56 main, 44 substick): a longer vector is scaled back along its
// own direction, rounding toward zero so the result never passes the rim. No dead zone: a scripted
// reading means exactly what it says (the gamepad source applies its own).
void PADClampCircle(PADStatus* status);
int32_t PADReset(uint32_t mask);
void PADControlMotor(int32_t port, uint32_t command);
void PADControlAllMotors(const uint32_t* commandArr);
// Installs the sampling callback and returns the one it replaces.
PADSamplingCallback PADSetSamplingCallback(PADSamplingCallback callback);

// ---- host side ----
// One sampling: fills the feed from the host's source (the input file at the current present, or
// the window's controllers and keyboard), then calls the sampling callback. The host's per-present
// step calls it on the main thread, so a refresh never sees a half-written reading.
void PADHostSample();

// The feed PADRead takes its readings from: a queue of four-port readings. PADRead takes the
// oldest one; with the queue empty it repeats the last one taken, and before any every port
// reports no controller.
void PADHostFeedPush(const PADStatus* status);
void PADHostFeedClear();

// What the stand-in was asked to do, for tests: resets (the mask) and motor commands (the port and
// command; PADControlAllMotors reports each port).
struct PadHostObserver {
  void (*reset)(uint32_t mask);
  void (*motor)(int32_t port, uint32_t command);
};
void PADHostObserverSet(const PadHostObserver* observer);

// The motor command last sent to each port.
uint32_t PADHostMotorGet(int32_t port);
int PADHostInitCount();
PADSamplingCallback PADHostSamplingCallbackGet();
