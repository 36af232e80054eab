// OS library stand-in: the reset button, its callback, the reset code and the system reset.
#pragma once

#include <cstdint>

using BOOL = int32_t;

constexpr int32_t OS_RESET_RESTART = 0;
constexpr int32_t OS_RESET_HOTRESET = 1;
constexpr int32_t OS_RESET_SHUTDOWN = 2;

constexpr uint32_t OS_RESETCODE_RESTART = 0x80000000u;  // set in the reset code after a restart

using OSResetCallback = void (*)();

// Installs the callback run on each press of the reset button (asynchronously: on the host from a
// signal, key or window handler); returns the one it replaces.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
// 1 while the reset button is held.
BOOL OSGetResetButtonState();
// The code the system was started with: the top bit after a restart.
uint32_t OSGetResetCode();
// Ends the process on the host, for a restart as for a return to the menu: every host reset is the
// user leaving (window closed, reset key, signal, frame budget spent), so the status is 0 unless a
// failure was reported (HostExitStatusGet). A test hook may intercept it.
[[noreturn]] void OSResetSystem(int32_t reset, uint32_t resetCode, BOOL forceMenu);

// ---- host side of the stand-in ----
// A press of the host's button (closing the window, the reset key, SIGINT/SIGTERM, the end of a
// headless run's frame count): the callback runs while the button is down, then the button
// springs back, so the present that follows sees it released. 0 releases a held button.
void OSHostResetButtonSet(BOOL pressed);
// Holds the button down (or lets it go) without a press: tests of a reset waiting for release.
void OSHostResetButtonHold(BOOL held);
// Route OSResetSystem to a hook instead of ending the process; the hook must not return
// (tests throw from it). Null restores the default.
using OSHostResetHook = void (*)(int32_t reset, uint32_t resetCode);
void OSHostResetHookSet(OSHostResetHook hook);
void OSHostResetCodeSet(uint32_t code);
// Work that must reach the host before the process ends through OSResetSystem (output files),
// one slot per owner; null clears.
enum OSHostFlush_ { OS_HOST_FLUSH_AUDIO = 0, OS_HOST_FLUSH_QTY };
void OSHostResetFlushSet(OSHostFlush_ id, void (*fn)());
