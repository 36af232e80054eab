// The reset button, its callback and the system reset on the host.
#include "Platform/Os/OsReset.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Base/Log.h"
#include "Platform/Host/Host.h"

namespace {
// Atomics because presses arrive from signal handlers and the window thread.
std::atomic<int32_t> gResetButton{0};
std::atomic<OSResetCallback> gResetCallback{nullptr};
OSHostResetHook gResetHook = nullptr;
uint32_t gResetCode = 0;
void (*gFlush[OS_HOST_FLUSH_QTY])() = {};
static_assert(std::atomic<int32_t>::is_always_lock_free && std::atomic<OSResetCallback>::is_always_lock_free,
              "a signal handler presses the button");
}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) {
  return gResetCallback.exchange(callback);
}

BOOL OSGetResetButtonState() {
  return gResetButton.load();
}

uint32_t OSGetResetCode() {
  return gResetCode;
}

void OSHostResetButtonSet(BOOL pressed) {
  if (!pressed) {
    gResetButton.store(0);
    return;
  }
  gResetButton.store(1);
  if (OSResetCallback cb = gResetCallback.load(); cb != nullptr) cb();
  gResetButton.store(0);
}

void OSHostResetButtonHold(BOOL held) {
  gResetButton.store(held ? 1 : 0);
}

void OSHostResetHookSet(OSHostResetHook hook) {
  gResetHook = hook;
}

void OSHostResetCodeSet(uint32_t code) {
  gResetCode = code;
}

void OSHostResetFlushSet(OSHostFlush_ id, void (*fn)()) {
  if (id >= 0 && id < OS_HOST_FLUSH_QTY) gFlush[id] = fn;
}

// The console reboots without freeing anything, so the host ends without exit handlers (which
// would report every live object as leaked); buffered output is flushed first. The status says
// whether a failure ended the run.
void OSResetSystem(int32_t reset, uint32_t resetCode, BOOL) {
  for (auto* flush : gFlush) {
    if (flush != nullptr) flush();
  }
  if (gResetHook != nullptr) gResetHook(reset, resetCode);
  VkLogFlush();
  std::fflush(nullptr);
  std::_Exit(HostExitStatusGet());
}
