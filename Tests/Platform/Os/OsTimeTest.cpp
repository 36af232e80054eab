// The time-base stand-in: calendar conversion, tick rules and the two host sources.
#include <ctime>

#include <gtest/gtest.h>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsTime.h"

namespace {

// Checks conversion between ticks and calendar fields in both directions, then the two sources
// behind OSGetTime: one that stands still until it is moved, and the real clock. Cal builds the
// expected dates with months counted from 0, and leaves wday and yday at zero, so the table lists
// those two separately. The source tests switch the shared host options and put them back at the
// end.
OSCalendarTime Cal(int32_t year, int32_t mon, int32_t mday, int32_t hour, int32_t min, int32_t sec,
                   int32_t msec, int32_t usec) {
  OSCalendarTime td{};
  td.year = year, td.mon = mon, td.mday = mday, td.hour = hour, td.min = min, td.sec = sec;
  td.msec = msec, td.usec = usec;
  return td;
}

}  // namespace

TEST(OsTime, CalendarConversionTable) {
  // Days in microseconds, the unit of the table. In the row with 3723004005 added, 3723 seconds
  // are 1 h 2 min 3 s, and 4005 microseconds are 4 ms and 5 µs.
  constexpr int64_t kDay = 86400LL * 1000000;
  struct Case {
    int64_t usec;  // since 2000-01-01 00:00 local
    OSCalendarTime td;
    int32_t wday;
    int32_t yday;
  } cases[] = {
      {0, Cal(2000, 0, 1, 0, 0, 0, 0, 0), 6, 0},
      {-1, Cal(1999, 11, 31, 23, 59, 59, 999, 999), 5, 364},
      {59 * kDay, Cal(2000, 1, 29, 0, 0, 0, 0, 0), 2, 59},  // leap day of a 400-year leap year
      {60 * kDay + 3723004005, Cal(2000, 2, 1, 1, 2, 3, 4, 5), 3, 60},
      {9496 * kDay, Cal(2025, 11, 31, 0, 0, 0, 0, 0), 3, 364},
      {36584 * kDay, Cal(2100, 2, 1, 0, 0, 0, 0, 0), 1, 59},  // 2100 is not a leap year
  };
  for (const Case& c : cases) {
    OSCalendarTime td{};
    OSTicksToCalendarTime(OSMicrosecondsToTicks(c.usec), &td);
    EXPECT_EQ(td.year, c.td.year) << c.usec;
    EXPECT_EQ(td.mon, c.td.mon) << c.usec;
    EXPECT_EQ(td.mday, c.td.mday) << c.usec;
    EXPECT_EQ(td.hour, c.td.hour) << c.usec;
    EXPECT_EQ(td.min, c.td.min) << c.usec;
    EXPECT_EQ(td.sec, c.td.sec) << c.usec;
    EXPECT_EQ(td.msec, c.td.msec) << c.usec;
    EXPECT_EQ(td.usec, c.td.usec) << c.usec;
    EXPECT_EQ(td.wday, c.wday) << c.usec;
    EXPECT_EQ(td.yday, c.yday) << c.usec;
    // The way back works without wday and yday, which are zero in c.td.
    EXPECT_EQ(OSHostCalendarToTicks(c.td), OSMicrosecondsToTicks(c.usec)) << c.usec;
  }
}

TEST(OsTime, TickRuleIsExactInWholeMicroseconds) {
  for (int64_t usec : {0LL, 1LL, 33333LL, 16667LL, 86400LL * 1000000 * 365 * 30}) {
    EXPECT_EQ(OSTicksToMicroseconds(OSMicrosecondsToTicks(usec)), usec);
  }
  // One tick short of a microsecond gives 0: the conversion cuts off and does not round.
  EXPECT_EQ(OSTicksToMicroseconds(OS_TICKS_PER_USEC - 1), 0);
}

TEST(OsTime, DeterministicSourceMovesOnlyByFramesAndHooks) {
  HostOptions saved = HostOptionsGet();
  HostOptionsGet().realClock = false;
  HostOptionsGet().frameStepUsec = 33333;
  OSHostTimeSet(1000);
  EXPECT_EQ(OSGetTime(), 1000);
  EXPECT_EQ(OSGetTime(), 1000);
  OSHostTimeFramePresented();
  EXPECT_EQ(OSGetTime(), 1000 + OSMicrosecondsToTicks(33333));
  // A negative advance moves the clock back, taking off the 1000 ticks it was set to.
  OSHostTimeAdvance(-1000);
  EXPECT_EQ(OSGetTime(), OSMicrosecondsToTicks(33333));
  HostOptionsGet() = saved;
}

TEST(OsTime, RealSourceIsMonotonicLocalTime) {
  HostOptions saved = HostOptionsGet();
  HostOptionsGet().realClock = true;
  const OSTime first = OSGetTime();
  OSHostTimeFramePresented();  // does not move the real source
  OSTime last = first;
  for (int i = 0; i < 1000; ++i) {
    const OSTime now = OSGetTime();
    // Equal is allowed, as two reads can fall within the same tick.
    EXPECT_GE(now, last);
    last = now;
  }
  OSCalendarTime td{};
  OSTicksToCalendarTime(last, &td);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(td.year, local.tm_year + 1900);
  EXPECT_EQ(td.yday, local.tm_yday);
  HostOptionsGet() = saved;
}
