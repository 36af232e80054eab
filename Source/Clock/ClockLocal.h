// The Clock module's records and internal operations, shared only inside Source/Clock.
#pragma once

#include <cstdint>

#include "Source/Clock/Clock.h"

struct VkeClockDateRec_ {
  VkeClockYmdRec_ ymd;
  VkeClockHmscRec_ hmsc;
};

// The proportions of a calendar; no leap years, all months alike.
struct ClockRatioRec_ {
  uint32_t secsPerMin;
  uint32_t minsPerHour;
  uint32_t hoursPerDay;
  uint32_t daysPerMonth;
  uint32_t monthsPerYear;
  float speed;  // game time per real time
};

struct ClockCacheRec_ {
  VkiClockTsRec ts;
  VkeClockDateRec_ date;
  ClockRatioRec_ ratio;
};

enum ClockCacheId_ {
  CLOCK_CACHE_SCRATCH = 0,
  CLOCK_CACHE_GAME = 1,
  CLOCK_CACHE_REAL = 2,
  CLOCK_CACHE_QTY = 3
};

struct ClockObj_ {
  ClockCacheRec_ cache[CLOCK_CACHE_QTY];
  VkiClockTsRec realElapsed;  // real µs since boot, monotonic
  VkiClockFrameTimeGetCb frameTimeGetCbPtr;
  int32_t gameClockSuspended;  // 1 when the game clock did not advance in the latest refresh
  int32_t gameClockEnabled;    // 0 while scripts suspend the game clock
};

// The platform layer's frame stamps.
struct ClockSysRec_ {
  int64_t clockSysTime;      // time-base ticks at the latest refresh
  int64_t clockSysTimeLast;  // ticks at the refresh before
  int64_t clockSysTimeBoot;  // ticks at boot
  int64_t profileTime;       // µs summed during a profile (64 bits: long profiles must not wrap)
  int32_t timestep;          // frames counted during a profile, then the average frame time in µs
  int32_t frames;            // frames left to profile; 0 when not profiling
};

extern ClockObj_ clockObj;
extern ClockSysRec_ clockSysRec;

constexpr ClockRatioRec_ kClockRatioDefault = {60, 60, 24, 30, 12, 1.0f};

// Month and day count from 1 (a real date's 0-based month is used unchanged).
void ClockDateToTs(VkiClockTsRec* ts, const VkeClockDateRec_* date, const ClockRatioRec_* ratio);
void ClockTsToDate(const VkiClockTsRec* ts, VkeClockDateRec_* date, const ClockRatioRec_* ratio);
// True when every proportion is at least 1 and a year's microseconds fit in a signed 64-bit count.
bool ClockRatioUsable(const ClockRatioRec_* ratio);
// The scratch record, filled with usec.
VkiClockTsRec* ClockTsScratch(int64_t usec);

// ---- console layer ----
void ClockSysModuleBoot();
void ClockSysModuleRefresh();
uint32_t ClockSysFrameTimeGet();
// The calendar reading of the latest refresh (month from 0, centiseconds from milliseconds).
void ClockSysCalendarGet(VkeClockDateRec_* date);
int64_t ClockSysElapsedUsecGet();
