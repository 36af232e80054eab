// Pending one-shot failures, looked up by function name.
#include "Platform/Rw/RwHostFail.h"

#include <cstring>

namespace {

// Keeps pending failures as an unordered list of names; a matching check uses up one entry.
constexpr int kMaxPending = 8;
const char* gPending[kMaxPending];
int gPendingCount = 0;

}  // namespace

void RwHostFailNext(const char* functionName) {
  // Only the pointer is stored, so the string must outlive its entry. A name queued twice fails
  // two calls.
  if (functionName != nullptr && gPendingCount < kMaxPending) gPending[gPendingCount++] = functionName;
}

bool RwHostFailCheck(const char* functionName) {
  for (int i = 0; i < gPendingCount; ++i) {
    if (std::strcmp(gPending[i], functionName) != 0) continue;
    // The last entry fills the gap.
    gPending[i] = gPending[--gPendingCount];
    return true;
  }
  return false;
}

void RwHostFailClear() {
  gPendingCount = 0;
}
