// OS library stand-in: start-up, the reset button and the system reset.
#pragma once

#include <cstdint>

using BOOL = int32_t;

constexpr int32_t OS_RESET_RESTART = 0;
constexpr int32_t OS_RESET_HOTRESET = 1;
constexpr int32_t OS_RESET_SHUTDOWN = 2;

void OSInit();
// Ends the process with status 0 on the host (the console reboots); a test hook may intercept it.
[[noreturn]] void OSResetSystem(int32_t reset, uint32_t resetCode, BOOL forceMenu);
// 1 while the reset button is held.
BOOL OSGetResetButtonState();

// ---- host side of the stand-in ----
// Press and release of the host's reset button: closing the window, the reset key, SIGINT/SIGTERM,
// or the end of a headless run's frame count.
void OSHostResetButtonSet(BOOL pressed);
// Route OSResetSystem to a hook instead of ending the process; the hook must not return
// (tests throw from it). Null restores the default.
using OSHostResetHook = void (*)(int32_t reset, uint32_t resetCode);
void OSHostResetHookSet(OSHostResetHook hook);
int OSHostInitCount();
