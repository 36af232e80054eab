// The generator suites: reference sequences, suite selection, clock seeding and the 8-bit stream.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsTime.h"
#include "Source/Clock/Clock.h"
#include "Source/Num/NumLocal.h"

namespace {

// Boots the clock on the deterministic time base at a local calendar time.
void ClockBootAt(int32_t year, int32_t mon, int32_t mday, int32_t sec, int32_t msec) {
  // Value-initialising td leaves the hour and minute at zero, so the time of day is just the
  // seconds and milliseconds. The month counts from 0: passing 1 means February.
  OSCalendarTime td{};
  td.year = year, td.mon = mon, td.mday = mday, td.sec = sec, td.msec = msec;
  HostOptionsGet().realClock = false;
  OSHostTimeSet(OSHostCalendarToTicks(td));
  VkiClockModuleBoot();
}

}  // namespace

TEST(NumRand, ReferenceSequences) {
  // Seeding only fills the table: word 0 is the seed and each later word is the one before times
  // 69069, in unsigned arithmetic that wraps at 32 bits.
  VkiNumRandSeedSet(1, 1);
  const NumRandSeedSuite_& s = numObj.randSeedSuiteTbl[1];
  // An index equal to the table length marks the words as used up, so the first draw must
  // regenerate the table before it returns anything.
  EXPECT_EQ(s.mti, NUM_RAND_N);
  EXPECT_EQ(s.mt[0], 1u);
  EXPECT_EQ(s.mt[1], 69069u);
  EXPECT_EQ(s.mt[2], 69069u * 69069u);
  uint32_t out[1000];
  for (uint32_t& v : out) v = VkiNumRandUInt32Get(1);
  const uint32_t first[] = {0xe2450886u, 0xf94c56fau, 0x81f0eeafu, 0xe30e8878u, 0xb07a203cu};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], first[i]) << "output " << i + 1;
  // Outputs 624 and 625 sit on either side of a table boundary, where a wrong index or a missed
  // regeneration would show first.
  EXPECT_EQ(out[623], 0x2ccb41a4u) << "output 624";
  EXPECT_EQ(out[624], 0x440f69edu) << "output 625, after the second regeneration";
  EXPECT_EQ(out[999], 0xfa4d81d0u) << "output 1000";
  VkiNumRandSeedSet(3, 4357);
  EXPECT_EQ(VkiNumRandUInt32Get(3), 0xd13c8af5u);
  EXPECT_EQ(VkiNumRandUInt32Get(3), 0xffc27482u);
  EXPECT_EQ(VkiNumRandUInt32Get(3), 0x82a6958bu);
}

TEST(NumRand, SuitesAreSeparateAndLargeNumbersMeanSuiteZero) {
  // Suite numbers past the last one fall back to suite 0. The draws below through 4, through
  // 0xFFFFFFFF and through the call without a suite therefore give the first, second and third
  // outputs of one sequence, while suite 2 moves only on its own draws.
  VkeNumRandSuiteSeedSet(5, 1);  // suite 0
  VkeNumRandSuiteSeedSet(2, 4357);
  EXPECT_EQ(VkeNumRandSuiteUInt32Get(4), 0xe2450886u);
  EXPECT_EQ(VkeNumRandSuiteUInt32Get(2), 0xd13c8af5u);
  EXPECT_EQ(VkeNumRandSuiteUInt32Get(0xFFFFFFFFu), 0xf94c56fau);
  EXPECT_EQ(VkeNumRandUInt32Get(), 0x81f0eeafu);
  EXPECT_EQ(VkeNumRandSuiteUInt32Get(2), 0xffc27482u);
  VkeNumRandSeedSet(4357);
  EXPECT_EQ(VkeNumRandSuiteUInt32Get(6), 0xd13c8af5u);
  for (uint32_t suite : {4u, 5u, 0xFFFFFFFFu}) {
    // Suite 0 gets a different seed first, so the output for seed 1 can only come from the
    // fallback call that follows.
    VkiNumRandSeedSet(0, 4357);
    VkeNumRandSuiteSeedSet(suite, 1);
    EXPECT_EQ(VkeNumRandUInt32Get(), 0xe2450886u) << "suite " << suite << " reseeds suite 0";
  }
  // Suite 2 has given two words by now, so the real draw has to use up exactly the third one.
  EXPECT_EQ(VkeNumRandSuiteRealGet(2), NumRandRealCalc(0x82a6958bu));
}

// On 0000-02-01 the real timestamp is small enough for 32-bit milliseconds.
TEST(NumRand, ClockSeedTakesTheRealMillisecondsWithBitZeroSet) {
  ClockBootAt(0, 1, 1, 1, 230);
  ASSERT_EQ(NumClockMsGet(), 1230);
  // Seed 0 asks for the clock: 1230 | 1 = 1231. The even millisecond count is what makes the
  // forced low bit visible.
  VkeNumRandSeedSet(0);
  EXPECT_EQ(numObj.randSeedSuiteTbl[0].mt[0], 1231u);
  const uint32_t a = VkeNumRandUInt32Get();
  VkeNumRandSeedSet(0);
  EXPECT_EQ(VkeNumRandUInt32Get(), a) << "same millisecond, same sequence";
  VkeNumRandSeedSet(1231);
  EXPECT_EQ(VkeNumRandUInt32Get(), a);
  VkeNumRandSeedSet(2);
  EXPECT_EQ(numObj.randSeedSuiteTbl[0].mt[0], 2u) << "an even seed is used unchanged";
}

// A present-day real timestamp counts more milliseconds than 32 bits hold, so the clock gives 0
// and every clock seed is 1: at boot all four suites start alike.
TEST(NumRand, BootSeedsEverySuiteFromTheClock) {
  ClockBootAt(2026, 5, 15, 42, 999);
  EXPECT_EQ(NumClockMsGet(), 0);
  // An arbitrary position is planted so that a boot that touched the index would be noticed.
  numUInt8RandIndex = 77;
  VkiNumModuleBoot();
  EXPECT_EQ(numUInt8RandIndex, 77) << "the 8-bit stream is not seeded at boot";
  for (uint32_t suite = 0; suite < NUM_RAND_SUITE_QTY; ++suite) {
    EXPECT_EQ(numObj.randSeedSuiteTbl[suite].mt[0], 1u);
    EXPECT_EQ(numObj.randSeedSuiteTbl[suite].mti, NUM_RAND_N);
  }
}

TEST(NumRand, EightBitStream) {
  const uint8_t head[] = {99, 18, 222, 29, 235, 146, 89, 251, 162, 185, 66, 109, 8, 153, 175, 64};
  const uint8_t tail[] = {192, 244, 228, 69, 161, 31, 9, 86};
  EXPECT_EQ(std::memcmp(numUInt8RandTbl, head, sizeof head), 0);
  EXPECT_EQ(std::memcmp(numUInt8RandTbl + 248, tail, sizeof tail), 0);
  // Starting at 250 makes the 256 draws cross the end of the table. With as many draws as flags,
  // every flag is set only if no value repeats.
  VkeNumRandUInt8Seed(250);
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) seen[VkeNumRandUInt8Get()] = true;
  EXPECT_TRUE(std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; }));
  EXPECT_EQ(VkeNumRandUInt8Seed(5), 250) << "256 draws wrap back to the start position";
  // A draw reads at the index and then advances it: position 5 holds 146, and the next seed call
  // hands back 6 as the old position. Seed 300 keeps its low 8 bits, 300 - 256 = 44.
  EXPECT_EQ(VkeNumRandUInt8Get(), 146);
  EXPECT_EQ(VkeNumRandUInt8Seed(300), 6);
  EXPECT_EQ(VkeNumRandUInt8Get(), numUInt8RandTbl[44]);
  ClockBootAt(0, 1, 1, 1, 230);  // 1230 ms
  VkeNumRandUInt8Seed(-1);
  // A seed of -1 takes the clock instead: 1231 & 0xFF = 207.
  EXPECT_EQ(numUInt8RandIndex, (1230 | 1) & 0xFF);
  VkeNumRandUInt8Seed(255);
  VkeNumRandUInt8Get();
  EXPECT_EQ(numUInt8RandIndex, 0);
}
