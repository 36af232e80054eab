// Timestamp and calendar conversions, the game calendar's setters and the timestamp limits.
#include <cstdint>
#include <limits>

#include "Tests/Source/Clock/ClockTestFixture.h"

namespace {

// Checks the conversions between timestamps and calendar dates in both directions, first on
// free-standing records and then on the booted game clock. A date converts to its count of elapsed
// centiseconds in microseconds plus 1, so the first moment of year 0 is 1 and not 0. The helpers
// below wrap the pointer-taking calls so that cases can be written as plain values. This ratio has
// 7 seconds, 13 minutes, 5 hours, 10 days and 3 months to the next unit, all different, so swapped
// factors show.
constexpr ClockRatioRec_ kOdd = {7, 13, 5, 10, 3, 1.0f};

VkeClockDateRec_ Date(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s, uint8_t cs) {
  return VkeClockDateRec_{{y, mo, d}, {h, mi, s, cs}};
}

bool SameDate(const VkeClockDateRec_& a, const VkeClockDateRec_& b) {
  return a.ymd.year == b.ymd.year && a.ymd.month == b.ymd.month && a.ymd.day == b.ymd.day &&
         a.hmsc.hour == b.hmsc.hour && a.hmsc.minute == b.hmsc.minute && a.hmsc.second == b.hmsc.second &&
         a.hmsc.centisecond == b.hmsc.centisecond;
}

int64_t ToTs(const VkeClockDateRec_& date, const ClockRatioRec_& ratio) {
  VkiClockTsRec ts{};
  ClockDateToTs(&ts, &date, &ratio);
  return ts.usec;
}

VkeClockDateRec_ ToDate(int64_t usec, const ClockRatioRec_& ratio) {
  VkiClockTsRec ts{usec};
  VkeClockDateRec_ date{};
  ClockTsToDate(&ts, &date, &ratio);
  return date;
}

void SetYmd(uint16_t y, uint8_t mo, uint8_t d) {
  const VkeClockYmdRec_ ymd{y, mo, d};
  VkeClockGameYmdSet(&ymd);
}

void SetHmsc(uint8_t h, uint8_t mi, uint8_t s, uint8_t cs) {
  const VkeClockHmscRec_ hmsc{h, mi, s, cs};
  VkeClockGameHmscSet(&hmsc);
}

// Reads the cached date directly, so the tests see what a setter or refresh stored without going
// through the public getters.
VkeClockDateRec_ GameDate() {
  return clockObj.cache[CLOCK_CACHE_GAME].date;
}

}  // namespace

TEST(ClockDate, ConversionsAtTheCalendarEdges) {
  constexpr int64_t kYearUsec = 1000000LL * 60 * 60 * 24 * 30 * 12;
  struct Case {
    ClockRatioRec_ ratio;
    VkeClockDateRec_ date;
    // Months and days count from 1 but contribute from 0. For the last case, 2 * 3 + 2 = 8 months,
    // 89 days, 449 hours, 5849 minutes and 40949 seconds, which with 99 centiseconds and the extra
    // microsecond makes 40949990001.
    int64_t ts;
  } cases[] = {
      {kClockRatioDefault, Date(0, 1, 1, 0, 0, 0, 0), 1},
      {kClockRatioDefault, Date(3, 4, 5, 12, 0, 0, 0),
       ((((3LL * 12 + 3) * 30 + 4) * 24 + 12) * 3600 * 100) * 10000 + 1},
      {kClockRatioDefault, Date(0, 12, 30, 23, 59, 59, 99), kYearUsec - 10000 + 1},
      {kClockRatioDefault, Date(1, 1, 1, 0, 0, 0, 0), kYearUsec + 1},
      {kClockRatioDefault, Date(65535, 12, 30, 23, 59, 59, 99), 65536 * kYearUsec - 10000 + 1},
      {kOdd, Date(0, 1, 1, 0, 0, 0, 1), 10001},
      {kOdd, Date(2, 3, 10, 4, 12, 6, 99),
       (((((2LL * 3 + 2) * 10 + 9) * 5 + 4) * 13 + 12) * 7 + 6) * 1000000 + 990001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToTs(c.date, c.ratio), c.ts) << c.ts;
    EXPECT_TRUE(SameDate(ToDate(c.ts, c.ratio), c.date)) << c.ts;
    // A converted timestamp ends in 0001, so 9998 more ends in 9999, the last microsecond that
    // still shows the same centisecond.
    EXPECT_TRUE(SameDate(ToDate(c.ts + 9998, c.ratio), c.date)) << "rest of the centisecond " << c.ts;
  }
  // Timestamp 0 shows the same date as 1, although converting that date back gives 1.
  EXPECT_TRUE(SameDate(ToDate(0, kClockRatioDefault), Date(0, 1, 1, 0, 0, 0, 0)));
}

// The real clock keeps the calendar's month 0 for January, so 1 January counts a month early.
TEST(ClockDate, RealMonthFromZeroStepsBackAtTheYearEnd) {
  // With month 0 the month count is 2026 * 12 - 1 = 24311, the same as 2025 * 12 + 11 for month 12
  // of the year before.
  const int64_t newYear = ToTs(Date(2026, 0, 1, 0, 0, 0, 0), kClockRatioDefault);
  EXPECT_EQ(newYear, ToTs(Date(2025, 12, 1, 0, 0, 0, 0), kClockRatioDefault));
  // Day 31 of a 30-day month runs over into the next month: 24310 months and 30 days equal 24311
  // months, and the time of day then puts it almost a day past the new year.
  EXPECT_LT(newYear, ToTs(Date(2025, 11, 31, 23, 59, 59, 99), kClockRatioDefault));
}

TEST(ClockDate, UnusableRatios) {
  ClockRatioRec_ r = kClockRatioDefault;
  EXPECT_TRUE(ClockRatioUsable(&r));
  r.daysPerMonth = 0;
  EXPECT_FALSE(ClockRatioUsable(&r));
  r.daysPerMonth = UINT32_MAX;  // a year of 2.2e21 µs
  EXPECT_FALSE(ClockRatioUsable(&r));
  r = {1000000, 60, 24, 30, 12, 1.0f};  // 3.1e17 µs still fits
  EXPECT_TRUE(ClockRatioUsable(&r));
}

TEST(ClockTs, MillisecondAndSecondLimits) {
  // The limits are held in 64 bits so that the products in the tables do not overflow.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  struct MsCase {
    // Values whose whole milliseconds do not fit an int32_t give 0 instead of the nearest limit.
    // The rest is cut towards zero, so -999 gives 0 and kMax * 1000 + 999 still gives INT32_MAX.
    int64_t usec;
    int32_t ms;
  } msCases[] = {
      {2147483648LL * 1000, 0},
      {-1000, -1},
      {-999, 0},
      {kMax * 1000 + 999, INT32_MAX},
      {kMin * 1000, INT32_MIN},
      {kMin * 1000 - 1000, 0},
      {1999, 1},
  };
  for (const MsCase& c : msCases) {
    VkiClockTsRec ts{c.usec};
    EXPECT_EQ(VkiClockTsToMsInt(&ts), c.ms) << c.usec;
  }
  struct SecsCase {
    // The range is judged by whole seconds, so a fraction above kMax seconds still converts, and
    // the float nearest to it is 2147483648. One second beyond either limit gives 0.
    int64_t usec;
    float secs;
  } secsCases[] = {
      {1500000, 1.5f},
      {-1, -1e-6f},
      {2147483648LL * 1000000, 0.0f},
      {kMin * 1000000 - 1000000, 0.0f},
      {kMax * 1000000 + 999999, static_cast<float>(2147483647.999999)},
      {kMin * 1000000, -2147483648.0f},
  };
  for (const SecsCase& c : secsCases) {
    VkiClockTsRec ts{c.usec};
    EXPECT_EQ(VkiClockTsToSecsFloat(&ts), c.secs) << c.usec;
  }
}

TEST_F(ClockFixture, ScratchResultsMayBeArguments) {
  SetYmd(0, 1, 2);  // game ts: one day and 1 µs
  // Copied into a record of its own, because the next call that returns a timestamp overwrites the
  // shared one.
  const VkiClockTsRec later{GameTs() + 500};
  EXPECT_EQ(VkiClockTsMathSub(VkiClockTsGameGet(), &later)->usec, -500);
  // The argument is the very record the result goes to, so the difference must be worked out
  // before it is stored. Otherwise this would not be 0.
  EXPECT_EQ(VkiClockTsGameDiff(VkiClockTsGameGet())->usec, 0);
  EXPECT_EQ(VkiClockTsGameDiffAbs(&later)->usec, 500);
  EXPECT_EQ(VkiClockTsGameDiff(&later)->usec, -500);
  // Compares addresses, not times: a caller that needs two timestamps at once has to copy the
  // first.
  EXPECT_EQ(VkiClockTsGameGet(), VkiClockTsRealUtcGet()) << "one scratch record";
}

TEST_F(ClockFixture, BootReadsYearZeroAndTimeOfDaySetterKeepsTheDate) {
  EXPECT_TRUE(
      SameDate(VkeClockDateRec_{*VkeClockGameYmdGet(), *VkeClockGameHmscGet()}, Date(0, 1, 1, 0, 0, 0, 0)));
  SetYmd(3, 4, 5);
  SetHmsc(12, 0, 0, 0);
  EXPECT_EQ(GameTs(), ((((3LL * 12 + 3) * 30 + 4) * 24 + 12) * 3600 * 100) * 10000 + 1);
  EXPECT_TRUE(
      SameDate(VkeClockDateRec_{*VkeClockGameYmdGet(), *VkeClockGameHmscGet()}, Date(3, 4, 5, 12, 0, 0, 0)));
  // A new date keeps the time of day, and the clock runs on from it.
  SetYmd(7, 12, 30);
  EXPECT_TRUE(SameDate(GameDate(), Date(7, 12, 30, 12, 0, 0, 0)));
  SetHmsc(23, 59, 59, 0);
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  // 23:59:59.00 plus 990000 µs is the last centisecond of the year. The next 10000 µs carry
  // through each unit up to the year, since day 30 of month 12 is the last day.
  fakeFrame = 990000;
  VkiClockModuleRefresh();
  EXPECT_TRUE(SameDate(GameDate(), Date(7, 12, 30, 23, 59, 59, 99)));
  fakeFrame = 10000;
  VkiClockModuleRefresh();
  EXPECT_TRUE(SameDate(GameDate(), Date(8, 1, 1, 0, 0, 0, 0)));
}

TEST_F(ClockFixture, RatioSetterKeepsElapsedTimeAndIgnoresUnusableValues) {
  SetYmd(0, 2, 15);
  SetHmsc(6, 30, 0, 0);
  const int64_t ts = GameTs();
  // Month 2, day 15 is 30 + 14 = 44 whole days into the year, and 44 / 10 is 4 months with 4 days
  // left. The date setters already left the timestamp at a centisecond plus 1 µs, so it does not
  // move here.
  VkeClockGameRatioDaysPerMonthSet(10);  // day 44 of the year is month 5, day 5
  EXPECT_EQ(VkeClockGameRatioDaysPerMonthGet(), 10u);
  EXPECT_EQ(GameTs(), ts);
  EXPECT_TRUE(SameDate(GameDate(), Date(0, 5, 5, 6, 30, 0, 0)));
  using Setter = void (*)(uint32_t);
  // Zero and UINT32_MAX are refused by each of the five setters, so the ratios and the date must
  // come out as they were before the loop.
  for (Setter set :
       {VkeClockGameRatioSecsPerMinSet, VkeClockGameRatioMinsPerHourSet, VkeClockGameRatioHoursPerDaySet,
        VkeClockGameRatioDaysPerMonthSet, VkeClockGameRatioMonthsPerYearSet}) {
    set(0);
    set(UINT32_MAX);
  }
  const ClockRatioRec_& r = clockObj.cache[CLOCK_CACHE_GAME].ratio;
  EXPECT_EQ(r.secsPerMin, 60u);
  EXPECT_EQ(r.minsPerHour, 60u);
  EXPECT_EQ(r.hoursPerDay, 24u);
  EXPECT_EQ(r.daysPerMonth, 10u);
  EXPECT_EQ(r.monthsPerYear, 12u);
  EXPECT_TRUE(SameDate(GameDate(), Date(0, 5, 5, 6, 30, 0, 0)));
}

// The setter first snaps the timestamp to the date it shows: the centisecond plus 1 µs.
TEST_F(ClockFixture, RatioSetterSnapsToTheCentisecond) {
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  fakeFrame = 1234567;
  VkiClockModuleRefresh();
  VkeClockGameRatioSecsPerMinSet(100);
  // 1234567 µs shows as 1.23 seconds, which is 123 * 10000 + 1. The new ratio changes nothing in
  // that sum because less than a minute has passed.
  EXPECT_EQ(GameTs(), 1230001);
  EXPECT_EQ(VkeClockGameRatioSecsPerMinGet(), 100u);
}
