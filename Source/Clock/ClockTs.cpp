// Timestamp arithmetic and conversions; every timestamp result is the scratch record.
#include <cstdint>
#include <limits>

#include "Source/Clock/ClockLocal.h"

namespace {

// Engine callers may hand null; it reads as time 0.
int64_t ClockTsRead(const VkiClockTsRec* ts) {
  return ts != nullptr ? ts->usec : 0;
}

bool ClockFitsS32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Wrapping difference: two's complement, as the console's 64-bit subtraction.
int64_t ClockSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - uint64_t(b));
}

}  // namespace

VkiClockTsRec* ClockTsScratch(int64_t usec) {
  VkiClockTsRec* scratch = &clockObj.cache[CLOCK_CACHE_SCRATCH].ts;
  scratch->usec = usec;
  return scratch;
}

VkiClockTsRec* VkiClockTsGameGet() {
  return ClockTsScratch(clockObj.cache[CLOCK_CACHE_GAME].ts.usec);
}

VkiClockTsRec* VkiClockTsRealUtcGet() {
  return ClockTsScratch(clockObj.cache[CLOCK_CACHE_REAL].ts.usec);
}

VkiClockTsRec* VkiClockTsRealElapsedGet() {
  return ClockTsScratch(clockObj.realElapsed.usec);
}

// The arguments may be the scratch record itself, so they are read before it is written.
VkiClockTsRec* VkiClockTsGameDiff(const VkiClockTsRec* ts) {
  return ClockTsScratch(ClockSub(clockObj.cache[CLOCK_CACHE_GAME].ts.usec, ClockTsRead(ts)));
}

VkiClockTsRec* VkiClockTsGameDiffAbs(const VkiClockTsRec* ts) {
  const int64_t d = ClockSub(ClockTsRead(ts), clockObj.cache[CLOCK_CACHE_GAME].ts.usec);
  return ClockTsScratch(d < 0 ? ClockSub(0, d) : d);
}

VkiClockTsRec* VkiClockTsMathSub(const VkiClockTsRec* a, const VkiClockTsRec* b) {
  return ClockTsScratch(ClockSub(ClockTsRead(a), ClockTsRead(b)));
}

int32_t VkiClockTsToMsInt(const VkiClockTsRec* ts) {
  const int64_t ms = ClockTsRead(ts) / 1000;
  return ClockFitsS32(ms) ? static_cast<int32_t>(ms) : 0;
}

float VkiClockTsToSecsFloat(const VkiClockTsRec* ts) {
  const int64_t usec = ClockTsRead(ts);
  if (!ClockFitsS32(usec / 1000000)) return 0.0f;
  return static_cast<float>(static_cast<double>(usec) / 1000000.0);
}
