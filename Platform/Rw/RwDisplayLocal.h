// The window layer behind the display; a build without SDL2 gets the headless one.
#pragma once

#include "Platform/Rw/RwTypes.h"

// Draws 8-bit r, g, b, a rows into the window, opening it on first use when a display is there
// and the host is not headless. Paces to count vertical retraces (60 Hz). False when headless.
bool RwDisplayWindowPresent(const RwUInt8* rgba, RwInt32 width, RwInt32 height, RwUInt32 retraceCount);
void RwDisplayWindowClose();
