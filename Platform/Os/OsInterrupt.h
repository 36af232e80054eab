// OS library stand-in: interrupt masking as one host lock, and the data-cache flush.
#pragma once

#include <cstdint>

using BOOL = int32_t;

// The console masks interrupts; the host takes one global lock instead, recursive per thread.
// Every host "interrupt" handler (mixer frame, transfer completion, alarms, file completions)
// runs holding it, so masking on the main thread excludes them as on the console. Nothing may
// sleep while holding it. Returns 1 when this call took the lock first on this thread.
BOOL OSDisableInterrupts();
// Undoes one OSDisableInterrupts (the argument is its result; pairs must nest).
BOOL OSRestoreInterrupts(BOOL level);

// Main memory and audio memory share the host's coherent memory: nothing to write back.
inline void DCFlushRange(void*, uint32_t) {}

// ---- host side of the stand-in ----
// Runs a host interrupt handler's body under the lock.
class OSHostInterruptScope {
 public:
  OSHostInterruptScope() : level_(OSDisableInterrupts()) {}
  ~OSHostInterruptScope() { OSRestoreInterrupts(level_); }
  OSHostInterruptScope(const OSHostInterruptScope&) = delete;
  OSHostInterruptScope& operator=(const OSHostInterruptScope&) = delete;

 private:
  BOOL level_;
};
// 1 while the calling thread holds the lock.
BOOL OSHostInterruptsDisabled();
