// Presenting a raster: the headless frame store (PNG on request) and the optional SDL2 window.
#pragma once

#include "Platform/Rw/RwTypes.h"

// Shows the raster: it becomes the last presented frame, is written as PNG when a capture asks
// for it and, with a window, is drawn scaled to the window, paced by the minimum retrace count.
RwRaster* RwRasterShowRaster(RwRaster* raster, void* dev, RwUInt32 flags);

// ---- host side ----
int64_t RwHostPresentCount();
void RwHostPresentCountReset();
// The last presented frame as 8-bit r, g, b, a rows (width * 4 bytes apart); null before any.
const RwUInt8* RwHostLastFrame(RwInt32* width, RwInt32* height);
// Writes the last presented frame (alpha dropped); false without one or when the file fails.
bool RwHostLastFramePngWrite(const char* path);
// Write the frame presented as number presentIndex (counting from 1) to path; 0 cancels.
void RwHostFrameCaptureSet(int64_t presentIndex, const char* path);
// Every window event (an SDL_Event) is handed to the hook after the display has looked at it, so
// the pad stand-in can read the keyboard. Escape is the console's reset button; closing the window
// presses it for one frame.
using RwHostWindowEventHook = void (*)(const void* event);
void RwHostWindowEventHookSet(RwHostWindowEventHook hook);
// Releases the frame store and closes the window (engine close and tests).
void RwHostDisplayShutdown();
