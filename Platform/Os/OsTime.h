// OS time-base stand-in: the timer clock, its two host sources and the calendar conversion.
#pragma once

#include <cstdint>

using OSTime = int64_t;  // ticks of the timer clock

// The bus clock is chosen so the timer clock (a quarter of it) is a whole number of ticks per
// microsecond: a deterministic run that steps by whole microseconds then reads back exactly the
// step it was given, and the tick-to-microsecond rule (ticks * 8 / (timer / 125000)) is exact.
constexpr int64_t OS_BUS_CLOCK = 160000000;
constexpr int64_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;
constexpr int64_t OS_TICKS_PER_USEC = OS_TIMER_CLOCK / 1000000;
static_assert(OS_TIMER_CLOCK % 1000000 == 0 && OS_TIMER_CLOCK % 125000 == 0);

constexpr OSTime OSMicrosecondsToTicks(int64_t usec) {
  return usec * OS_TICKS_PER_USEC;
}
constexpr int64_t OSTicksToMicroseconds(OSTime ticks) {
  return ticks * 8 / (OS_TIMER_CLOCK / 125000);
}

// A broken-down local time; tick 0 is 2000-01-01 00:00:00.000 local time.
struct OSCalendarTime {
  int32_t sec;   // 0-59
  int32_t min;   // 0-59
  int32_t hour;  // 0-23
  int32_t mday;  // 1-31
  int32_t mon;   // 0-11
  int32_t year;  // full year
  int32_t wday;  // 0 = Sunday
  int32_t yday;  // 0-365
  int32_t msec;  // 0-999
  int32_t usec;  // 0-999
};

// Ticks since 2000-01-01 local time; never goes backwards.
OSTime OSGetTime();
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

// ---- host side of the stand-in ----
// The deterministic source (the default) moves only when told to: by one frame step
// (HostOptionsGet().frameStepUsec) per presented frame, or by the test hooks below. With
// HostOptionsGet().realClock the host's steady clock drives time instead, offset so that the
// calendar shows the host's local wall-clock time at start.
void OSHostTimeFramePresented();
void OSHostTimeSet(OSTime ticks);
void OSHostTimeAdvance(OSTime ticks);
// The ticks of a local calendar time (mon 0-11; wday and yday are ignored).
OSTime OSHostCalendarToTicks(const OSCalendarTime& td);
