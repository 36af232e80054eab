// Inside the controller stand-in: the host source behind the feed (the input file or the window's
// controllers and keyboard) and the window backend.
#pragma once

#include <cstdint>

#include "Platform/Pad/Pad.h"

// Chooses the source once, at PADInit: the input file when one is loaded, else the window's
// controllers and keyboard when the run has a window, else none (every port unplugged).
void PadSourceInit();
// Pushes this sampling's reading (after `frame` presents) into the feed; no source pushes nothing.
void PadSourceSample(int64_t frame);
void PadSourceMotor(int32_t port, uint32_t command);

// ---- the window backend (SDL2); without SDL2 in the build these do nothing ----
// Hooks the window's events; the controllers are opened only while the window is in use.
void PadSdlInit();
// The reading of the four ports, when the window is in use: false (nothing written) otherwise.
bool PadSdlSample(PADStatus* status);
void PadSdlMotor(int32_t port, uint32_t command);
// The parts of a sampling, apart for tests that drive virtual joysticks without a window: one
// window event (an SDL_Event), the reading of the opened controllers and the keyboard (renewing
// the rumble of ports whose motor runs), and closing every controller.
void PadSdlEvent(const void* event);
void PadSdlRead(PADStatus* status);
void PadSdlShutdown();
