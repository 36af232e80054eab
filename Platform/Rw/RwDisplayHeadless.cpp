// The window layer of a build without SDL2: every present stays headless.
#ifndef VK_WITH_SDL
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Rw/RwDisplayLocal.h"

bool RwDisplayWindowPresent(const RwUInt8*, RwInt32, RwInt32, RwUInt32) {
  return false;
}
void RwDisplayWindowClose() {}
void RwHostWindowEventHookSet(RwHostWindowEventHook) {}
#endif
