// OS start-up, reset button and system reset on the host.
#include "Platform/Os/Os.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<int32_t> gResetButton{0};
OSHostResetHook gResetHook = nullptr;
int gInitCount = 0;
}  // namespace

void OSInit() {
  ++gInitCount;
}

int OSHostInitCount() {
  return gInitCount;
}

BOOL OSGetResetButtonState() {
  return gResetButton.load();
}

void OSHostResetButtonSet(BOOL pressed) {
  gResetButton.store(pressed ? 1 : 0);
}

void OSHostResetHookSet(OSHostResetHook hook) {
  gResetHook = hook;
}

void OSResetSystem(int32_t reset, uint32_t resetCode, BOOL) {
  if (gResetHook != nullptr) {
    gResetHook(reset, resetCode);
  }
  std::fflush(nullptr);
  std::exit(0);
}
