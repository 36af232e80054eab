// Weak do-nothing defaults for the world's calls into modules not yet built, with a test trace.
#include "Source/World/WorldExtern.h"

namespace {

WorldExternTraceFn gTrace = nullptr;

[[maybe_unused]] void Trace(WorldExternCall_ call, uint32_t guid, const char* text = nullptr) {
  if (gTrace != nullptr) gTrace(call, guid, text);
}

}  // namespace

WorldExternTraceFn WorldExternTraceSet(WorldExternTraceFn fn) {
  WorldExternTraceFn old = gTrace;
  gTrace = fn;
  return old;
}

#define VK_WEAK __attribute__((weak))

