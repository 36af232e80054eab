// The window's controllers: up to four SDL2 game controllers on the lowest free ports, and the
// keyboard merged into port 0.
#include "Platform/Pad/PadLocal.h"

#ifdef VK_WITH_SDL
#include <SDL.h>

#include "Platform/Rw/RwDisplay.h"

namespace {

// A resting stick drifts a little; within this much of the centre (of 127) it reads 0.
constexpr int kDeadZone = 8;
// Rumble is asked for in short spans renewed at every sampling while the command is 1, so a
// motor never runs on after the game stops asking.
constexpr Uint32 kRumbleMs = 250;

struct Port {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
};

// The keyboard's mapping onto port 0: arrows the main stick, the keypad's 8, 4, 2, 6 the substick,
// T, F, G, H the cross (up, left, down, right), the letters of the buttons, Return START. Escape
// stays the console's reset button.
struct KeyMap {
  SDL_Keycode sym;
  uint16_t button;
  int8_t stickX, stickY, substickX, substickY;
};
const KeyMap kKeys[] = {
    {SDLK_LEFT, 0, -127, 0, 0, 0},
    {SDLK_RIGHT, 0, 127, 0, 0, 0},
    {SDLK_UP, 0, 0, 127, 0, 0},
    {SDLK_DOWN, 0, 0, -127, 0, 0},
    {SDLK_KP_4, 0, 0, 0, -127, 0},
    {SDLK_KP_6, 0, 0, 0, 127, 0},
    {SDLK_KP_8, 0, 0, 0, 0, 127},
    {SDLK_KP_2, 0, 0, 0, 0, -127},
    {SDLK_t, PAD_BUTTON_UP, 0, 0, 0, 0},
    {SDLK_f, PAD_BUTTON_LEFT, 0, 0, 0, 0},
    {SDLK_g, PAD_BUTTON_DOWN, 0, 0, 0, 0},
    {SDLK_h, PAD_BUTTON_RIGHT, 0, 0, 0, 0},
    {SDLK_a, PAD_BUTTON_A, 0, 0, 0, 0},
    {SDLK_b, PAD_BUTTON_B, 0, 0, 0, 0},
    {SDLK_x, PAD_BUTTON_X, 0, 0, 0, 0},
    {SDLK_y, PAD_BUTTON_Y, 0, 0, 0, 0},
    {SDLK_z, PAD_TRIGGER_Z, 0, 0, 0, 0},
    {SDLK_l, PAD_TRIGGER_L, 0, 0, 0, 0},
    {SDLK_r, PAD_TRIGGER_R, 0, 0, 0, 0},
    {SDLK_RETURN, PAD_BUTTON_START, 0, 0, 0, 0},
};
constexpr int kKeyQty = sizeof kKeys / sizeof kKeys[0];
static_assert(kKeyQty <= 32);

struct ButtonMap {
  SDL_GameControllerButton from;
  uint16_t bit;
};
const ButtonMap kButtons[] = {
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
};

struct Sdl {
  bool hooked = false;     // the run has a window: its events come here
  bool subsystem = false;  // the game controller subsystem is up
  Port ports[PAD_MAX_CONTROLLERS];
  uint32_t motor[PAD_MAX_CONTROLLERS] = {};
  uint32_t keysDown = 0;  // one bit per kKeys entry
};
Sdl gSdl;

void Hook(const void* event) {
  PadSdlEvent(event);
}

// SDL's axes run from -32768 to 32767, y down-positive; the console's from -128 to 127, y up.
int8_t Axis(Sint16 value, bool flip) {
  int v = value / 256;
  if (flip) v = -v - 1;
  if (v > -kDeadZone && v < kDeadZone) return 0;
  return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v);
}

uint8_t Trigger(Sint16 value) {
  return static_cast<uint8_t>(value <= 0 ? 0 : value * 255 / 32767);
}

void ControllerRead(SDL_GameController* c, PADStatus* st) {
  *st = PADStatus{};
  for (const ButtonMap& b : kButtons) {
    if (SDL_GameControllerGetButton(c, b.from)) st->button |= b.bit;
  }
  st->stickX = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false);
  st->stickY = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true);
  st->substickX = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), false);
  st->substickY = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), true);
  st->triggerLeft = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  st->triggerRight = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  // Past half travel the trigger clicks, as the console's triggers do at the end of theirs.
  if (st->triggerLeft > 127) st->button |= PAD_TRIGGER_L;
  if (st->triggerRight > 127) st->button |= PAD_TRIGGER_R;
}

// A held key's deflection wins over the pad's when it is larger.
void Deflect(int8_t* axis, int8_t key) {
  if (key != 0 && (key < 0 ? -key : key) > (*axis < 0 ? -*axis : *axis)) *axis = key;
}

// The keyboard is always plugged in, so port 0 reads a controller while the window is in use.
void KeyboardMerge(PADStatus* st) {
  st->err = PAD_ERR_NONE;
  for (int k = 0; k < kKeyQty; ++k) {
    if (!(gSdl.keysDown & (1u << k))) continue;
    st->button |= kKeys[k].button;
    Deflect(&st->stickX, kKeys[k].stickX);
    Deflect(&st->stickY, kKeys[k].stickY);
    Deflect(&st->substickX, kKeys[k].substickX);
    Deflect(&st->substickY, kKeys[k].substickY);
  }
}

void Rumble(int port) {
  SDL_GameController* c = gSdl.ports[port].controller;
  if (c == nullptr || !SDL_GameControllerHasRumble(c)) return;
  if (gSdl.motor[port] == PAD_MOTOR_RUMBLE)
    SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, kRumbleMs);
  else
    SDL_GameControllerRumble(c, 0, 0, 0);
}

void Added(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (c == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  int free = -1;
  for (int port = PAD_MAX_CONTROLLERS - 1; port >= 0; --port) {
    if (gSdl.ports[port].id == id) {  // already on a port: SDL counted a second open
      SDL_GameControllerClose(c);
      return;
    }
    if (gSdl.ports[port].controller == nullptr) free = port;
  }
  if (free < 0) {  // a fifth controller stays out
    SDL_GameControllerClose(c);
    return;
  }
  gSdl.ports[free] = Port{c, id};
  Rumble(free);
}

void Removed(SDL_JoystickID id) {
  for (Port& p : gSdl.ports) {
    if (p.id != id) continue;
    SDL_GameControllerClose(p.controller);
    p = Port{};
  }
}

void Key(SDL_Keycode sym, bool down) {
  for (int k = 0; k < kKeyQty; ++k) {
    if (kKeys[k].sym != sym) continue;
    if (down)
      gSdl.keysDown |= 1u << k;
    else
      gSdl.keysDown &= ~(1u << k);
  }
}

}  // namespace

void PadSdlInit() {
  gSdl.hooked = true;
  RwHostWindowEventHookSet(Hook);
}

void PadSdlEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void PadSdlRead(PADStatus* status) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    if (gSdl.ports[port].controller != nullptr) {
      ControllerRead(gSdl.ports[port].controller, &status[port]);
      if (gSdl.motor[port] == PAD_MOTOR_RUMBLE) Rumble(port);
    } else {
      status[port] = PADStatus{};
      status[port].err = PAD_ERR_NO_CONTROLLER;
    }
  }
  KeyboardMerge(&status[0]);
}

// The controllers follow the window: opened once it is up, closed when it has gone.
bool PadSdlSample(PADStatus* status) {
  if (!gSdl.hooked) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    PadSdlShutdown();
    return false;
  }
  if (!gSdl.subsystem) gSdl.subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  PadSdlRead(status);
  return true;
}

void PadSdlMotor(int32_t port, uint32_t command) {
  gSdl.motor[port] = command;
  Rumble(port);
}

void PadSdlShutdown() {
  for (Port& p : gSdl.ports) {
    if (p.controller != nullptr) SDL_GameControllerClose(p.controller);
    p = Port{};
  }
  gSdl.keysDown = 0;
  for (uint32_t& m : gSdl.motor) m = PAD_MOTOR_STOP;
  if (gSdl.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  gSdl.subsystem = false;
}

#else

void PadSdlInit() {}
bool PadSdlSample(PADStatus*) {
  return false;
}
void PadSdlMotor(int32_t, uint32_t) {}
void PadSdlEvent(const void*) {}
void PadSdlRead(PADStatus* status) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    status[port] = PADStatus{};
    status[port].err = PAD_ERR_NO_CONTROLLER;
  }
}
void PadSdlShutdown() {}

#endif
