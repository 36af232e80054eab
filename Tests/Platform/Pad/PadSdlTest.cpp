// The window's controllers over SDL2 virtual joysticks: the mapping onto the console's reading,
// hot-plugging onto the lowest free port, the keyboard on port 0, and rumble.
#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "Platform/Pad/PadLocal.h"

namespace {

std::vector<std::pair<int, int>> gRumble;  // low, high per call

class PadSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    gRumble.clear();
  }
  void TearDown() override {
    PadSdlShutdown();
    for (auto& [index, joy] : attached_) {
      SDL_JoystickClose(joy);
      SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // A virtual game controller with every standard axis and button; `rumble` gives it a motor.
  SDL_Joystick* Attach(bool rumble = false) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    if (rumble) {
      d.Rumble = [](void*, Uint16 low, Uint16 high) {
        gRumble.emplace_back(low, high);
        return 0;
      };
    }
    int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    EXPECT_NE(joy, nullptr) << SDL_GetError();
    attached_.emplace_back(index, joy);
    Pump();
    return joy;
  }

  void Detach(SDL_Joystick* joy) {
    for (size_t k = 0; k < attached_.size(); ++k) {
      if (attached_[k].second != joy) continue;
      SDL_JoystickID id = SDL_JoystickInstanceID(joy);
      SDL_JoystickClose(joy);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      }
      attached_.erase(attached_.begin() + k);
      Pump();
      return;
    }
  }

  // The window's event loop, as the display would run it.
  static void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) PadSdlEvent(&e);
  }

  static void Key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    PadSdlEvent(&e);
  }

  static PADStatus Read(int port) {
    SDL_GameControllerUpdate();
    PADStatus st[PAD_MAX_CONTROLLERS];
    PadSdlRead(st);
    return st[port];
  }

  std::vector<std::pair<int, SDL_Joystick*>> attached_;  // device index at attach, joystick
};

TEST_F(PadSdl, ButtonsMapOntoTheConsoleBits) {
  SDL_Joystick* joy = Attach();
  const struct {
    SDL_GameControllerButton from;
    uint16_t bit;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
      {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
      {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},
      {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
      {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_TRIGGER_Z},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
      {SDL_CONTROLLER_BUTTON_BACK, 0},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
  };
  for (auto& c : cases) {
    SDL_JoystickSetVirtualButton(joy, c.from, 1);
    PADStatus st = Read(0);
    EXPECT_EQ(st.err, PAD_ERR_NONE);
    EXPECT_EQ(st.button, c.bit) << c.from;
    SDL_JoystickSetVirtualButton(joy, c.from, 0);
  }
  EXPECT_EQ(Read(0).button, 0);
}

// Axes to signed bytes, y up-positive, a small dead zone at rest; triggers to bytes, clicking
// "l" and "r" past half travel.
TEST_F(PadSdl, AxesAndTriggers) {
  SDL_Joystick* joy = Attach();
  const struct {
    SDL_GameControllerAxis axis;
    Sint16 value;
    int8_t PADStatus::*field;
    int want;
  } sticks[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, &PADStatus::stickX, 127},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, &PADStatus::stickX, -128},
      {SDL_CONTROLLER_AXIS_LEFTX, 1500, &PADStatus::stickX, 0},  // within the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, -8192, &PADStatus::stickX, -32},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, &PADStatus::stickY, 127},  // pushed up
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, &PADStatus::stickY, -128},
      {SDL_CONTROLLER_AXIS_RIGHTX, 16384, &PADStatus::substickX, 64},
      {SDL_CONTROLLER_AXIS_RIGHTY, -16384, &PADStatus::substickY, 63},
  };
  for (auto& c : sticks) {
    SDL_JoystickSetVirtualAxis(joy, c.axis, c.value);
    EXPECT_EQ(Read(0).*c.field, c.want) << c.axis << " " << c.value;
    SDL_JoystickSetVirtualAxis(joy, c.axis, 0);
  }
  // A virtual joystick's trigger runs over the whole axis range, which the controller reads from
  // 0 (at -32768) to 32767.
  const struct {
    Sint16 raw;
    int want;
    bool click;
  } triggers[] = {{-32768, 0, false}, {-768, 124, false}, {7232, 155, true}, {32767, 255, true}};
  for (auto& c : triggers) {
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.raw);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.raw);
    PADStatus st = Read(0);
    EXPECT_EQ(st.triggerLeft, c.want) << c.raw;
    EXPECT_EQ(st.triggerRight, c.want) << c.raw;
    EXPECT_EQ(st.button, c.click ? PAD_TRIGGER_L | PAD_TRIGGER_R : 0) << c.raw;
  }
}

// Pads take the lowest free port on arrival; removal leaves the port without a controller.
TEST_F(PadSdl, HotPlugOntoTheLowestFreePort) {
  SDL_Joystick* first = Attach();
  SDL_Joystick* second = Attach();
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Read(1).button, PAD_BUTTON_A);
  EXPECT_EQ(Read(2).err, PAD_ERR_NO_CONTROLLER);
  Detach(first);
  SDL_Joystick* third = Attach();
  SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_B, 1);
  EXPECT_EQ(Read(0).button, PAD_BUTTON_B);
  EXPECT_EQ(Read(1).button, PAD_BUTTON_A);
  Detach(second);
  EXPECT_EQ(Read(1).err, PAD_ERR_NO_CONTROLLER);
  // A fifth pad finds no port.
  std::vector<SDL_Joystick*> more = {Attach(), Attach(), Attach(), Attach()};
  SDL_JoystickSetVirtualButton(more[3], SDL_CONTROLLER_BUTTON_Y, 1);
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    EXPECT_EQ(Read(port).err, PAD_ERR_NONE) << port;
    EXPECT_EQ(Read(port).button & PAD_BUTTON_Y, 0) << port;
  }
}

// The keyboard is port 0, merged with a pad there; Escape is left to the reset button.
TEST_F(PadSdl, KeyboardJoinsPortZero) {
  EXPECT_EQ(Read(0).err, PAD_ERR_NONE);
  EXPECT_EQ(Read(1).err, PAD_ERR_NO_CONTROLLER);
  const struct {
    SDL_Keycode sym;
    uint16_t button;
    int x, y, sx, sy;
  } keys[] = {
      {SDLK_LEFT, 0, -127, 0, 0, 0},       {SDLK_UP, 0, 0, 127, 0, 0},
      {SDLK_KP_6, 0, 0, 0, 127, 0},        {SDLK_KP_2, 0, 0, 0, 0, -127},
      {SDLK_t, PAD_BUTTON_UP, 0, 0, 0, 0}, {SDLK_h, PAD_BUTTON_RIGHT, 0, 0, 0, 0},
      {SDLK_a, PAD_BUTTON_A, 0, 0, 0, 0},  {SDLK_z, PAD_TRIGGER_Z, 0, 0, 0, 0},
      {SDLK_l, PAD_TRIGGER_L, 0, 0, 0, 0}, {SDLK_RETURN, PAD_BUTTON_START, 0, 0, 0, 0},
      {SDLK_ESCAPE, 0, 0, 0, 0, 0},
  };
  for (auto& k : keys) {
    Key(k.sym, true);
    PADStatus st = Read(0);
    EXPECT_EQ(std::vector<int>({st.button, st.stickX, st.stickY, st.substickX, st.substickY}),
              std::vector<int>({k.button, k.x, k.y, k.sx, k.sy}))
        << k.sym;
    Key(k.sym, false);
  }
  SDL_Joystick* pad = Attach();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -16384);
  Key(SDLK_b, true);
  Key(SDLK_RIGHT, true);
  PADStatus st = Read(0);
  EXPECT_EQ(st.button, PAD_BUTTON_X | PAD_BUTTON_B);
  EXPECT_EQ(st.stickX, 127);  // the larger deflection wins
  Key(SDLK_RIGHT, false);
  EXPECT_EQ(Read(0).stickX, -64);
}

TEST_F(PadSdl, RumbleReachesAPadThatHasIt) {
  Attach();
  Attach(true);
  PadSdlMotor(1, PAD_MOTOR_RUMBLE);
  EXPECT_EQ(gRumble, (std::vector<std::pair<int, int>>{{0xFFFF, 0xFFFF}}));
  Read(1);  // renewed while the command stands: still running
  PadSdlMotor(1, PAD_MOTOR_STOP);
  EXPECT_EQ(gRumble.back(), (std::pair<int, int>{0, 0}));
  PadSdlMotor(0, PAD_MOTOR_RUMBLE);  // a pad without a motor: nothing to reach, nothing breaks
  PadSdlMotor(3, PAD_MOTOR_RUMBLE);  // no pad at all
  EXPECT_EQ(gRumble.back(), (std::pair<int, int>{0, 0}));
}

}  // namespace
