// Interrupt masking on the host: a recursive lock and a per-thread depth.
#include "Platform/Os/OsInterrupt.h"

#include <mutex>

namespace {

// Never destroyed: host interrupt threads may still take it while the process exits.
std::recursive_mutex& gLock = *new std::recursive_mutex;
thread_local int32_t tDepth = 0;

}  // namespace

BOOL OSDisableInterrupts() {
  gLock.lock();
  return ++tDepth == 1 ? 1 : 0;
}

BOOL OSRestoreInterrupts(BOOL level) {
  if (tDepth == 0) return 0;
  --tDepth;
  gLock.unlock();
  return level;
}

BOOL OSHostInterruptsDisabled() {
  return tDepth > 0 ? 1 : 0;
}
