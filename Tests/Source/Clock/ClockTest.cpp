// The clock refresh: frame time, profile and hitch clamp, speed, suspension and the real clock.
#include <cmath>

#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"

namespace {

// Drives the clock frame by frame and compares how far game time and real time move. A frame time
// comes either from the measured source, which needs a profile before it gives anything but 0, or
// from the fixture's fake source, which replaces it for game time. Frame advances the time base
// before the refresh, so real time moves even where game time is scaled, clamped or stopped. Tests
// take differences from values saved beforehand, because the records behind the getters change
// with each refresh.
void Profile(int32_t frames) {
  VkeClockModuleTimestepProfile(frames);
}

}  // namespace

TEST_F(ClockFixture, SpeedScalesGameTimeButNotRealTime) {
  struct Case {
    float speed;
    uint32_t frame;
    // The scaled step is cut to whole microseconds, so half of 16667 is 8333. Negative speeds and
    // NaN give 0, and a product too large for 32 bits stops at UINT32_MAX.
    uint32_t step;
  } cases[] = {
      {1.0f, 33333, 33333},   {0.5f, 16667, 8333},       {-2.0f, 16667, 0}, {0.0f, 16667, 0},
      {1e30f, 5, UINT32_MAX}, {std::nanf(""), 16667, 0}, {3.0f, 0, 0},
  };
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  for (const Case& c : cases) {
    VkeClockGameSpeedSet(c.speed);
    fakeFrame = c.frame;
    const int64_t game = GameTs();
    const int64_t real = VkiClockTsRealElapsedGet()->usec;
    Frame(40000);
    EXPECT_EQ(GameTs() - game, int64_t{c.step}) << c.speed;
    EXPECT_EQ(VkiClockTsRealElapsedGet()->usec - real, 40000) << c.speed;
  }
  // One call for each of the seven refreshes: the source is asked even when the speed is 0.
  EXPECT_EQ(fakeCalls, 7);
}

TEST_F(ClockFixture, FrameTimeIsZeroUntilProfiledThenHitchesCountAsTheAverage) {
  Frame(20000);
  EXPECT_EQ(GameTs(), 0) << "no profile yet";
  Profile(3);
  // The three frames sum to 330000, an average of 110000. The last one is long, but it must count
  // in full or the average would be wrong.
  for (int64_t usec : {10000, 20000, 300000}) Frame(usec);
  EXPECT_EQ(GameTs(), 330000) << "never clamped during a profile";
  EXPECT_EQ(clockSysRec.timestep, 110000);
  Frame(880000);
  EXPECT_EQ(GameTs(), 330000 + 880000) << "8 times the average passes";
  // One microsecond above 8 * 110000 = 880000, so the frame is replaced by the average of 110000.
  Frame(880001);
  EXPECT_EQ(GameTs(), 330000 + 880000 + 110000);
}

// Every call of the measured source counts as a profile frame, and a substituted source does
// not change what it measures.
TEST_F(ClockFixture, OutsideCallsCountAsProfileFrames) {
  Profile(2);
  Frame(40000);
  // The refresh used up the first profile frame, and this direct call uses up the second, which
  // ends the profile with an average of 40000.
  EXPECT_EQ(VkiClockFrameTimeGet(), 40000u);
  EXPECT_EQ(clockSysRec.frames, 0);
  EXPECT_EQ(clockSysRec.timestep, 40000);
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  fakeFrame = 3;
  // Just above 8 * 40000, so the measured source clamps it, while game time takes the 3 from the
  // fake source.
  Frame(320001);
  EXPECT_EQ(GameTs(), 40000 + 3);
  EXPECT_EQ(VkiClockFrameTimeGet(), 40000u) << "the measured frame, clamped";
  VkiClockFrameTimeGetCallbackSet(nullptr);
  Frame(1000);
  EXPECT_EQ(GameTs(), 40000 + 3 + 1000);
}

TEST_F(ClockFixture, DeterministicFramesProfileToTheExactStep) {
  for (int64_t step : {33333, 16667, 1}) {
    HostOptionsGet().frameStepUsec = step;
    Profile(180);
    const int64_t game = GameTs();
    for (int i = 0; i < 180; ++i) {
      OSHostTimeFramePresented();
      VkiClockModuleRefresh();
    }
    EXPECT_EQ(clockSysRec.timestep, step);
    EXPECT_EQ(GameTs() - game, 180 * step);
  }
}

TEST_F(ClockFixture, LongProfileSumsInSixtyFourBits) {
  Profile(200000);  // 200000 frames of 33333 µs sum past 2^32
  Frame(33333);
  // Each direct call counts the same measured frame again, which gives 200000 profile frames
  // without advancing the time base each time. The sum is 6666600000, beyond 32 bits.
  for (int i = 1; i < 200000; ++i) VkiClockFrameTimeGet();
  EXPECT_EQ(clockSysRec.frames, 0);
  EXPECT_EQ(clockSysRec.timestep, 33333);
}

TEST_F(ClockFixture, SuspensionAndDiscErrorStopOnlyGameTime) {
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  fakeFrame = 1000;
  auto expectStands = [&](const char* why) {
    const int64_t game = GameTs();
    const uint8_t second = VkeClockRealUtcHmscGet()->second;
    const int calls = fakeCalls;
    // A whole second passes, so the real clock's second must differ whatever it was before.
    Frame(1000000);
    EXPECT_EQ(VkiClockGameSuspendChk(), 1) << why;
    EXPECT_EQ(GameTs(), game) << why;
    EXPECT_EQ(fakeCalls, calls) << why << ": the source is not asked";
    EXPECT_NE(VkeClockRealUtcHmscGet()->second, second) << why << ": real time runs on";
  };
  auto expectRuns = [&](const char* why) {
    const int64_t game = GameTs();
    Frame(1000000);
    EXPECT_EQ(VkiClockGameSuspendChk(), 0) << why;
    EXPECT_EQ(GameTs(), game + 1000) << why;
  };
  VkeClockGameSuspend();
  expectStands("suspended");
  VkeClockGameResume();
  expectRuns("resumed");
  WorldMbrLoadErrorCodeSet(GCN_ERROR_NO_DISK);
  // The clock learns of the disc error through the shell, which takes it over from the loader in
  // its refresh. The same holds when the error is cleared below.
  VkeShellSysRefresh();
  ASSERT_EQ(VkeShellErrorDiscCheck(), 1);
  expectStands("disc error");
  WorldMbrLoadErrorCodeClear();
  VkeShellSysRefresh();
  ASSERT_EQ(VkeShellErrorDiscCheck(), 0);
  expectRuns("disc error gone");
}

TEST_F(ClockFixture, ProfileStallsWhileSuspended) {
  Profile(1);
  VkeClockGameSuspend();
  Frame(5000);
  EXPECT_EQ(clockSysRec.frames, 1);
  VkeClockGameResume();
  Frame(5000);
  // The suspended 5000 µs were not collected, so the one profile frame is the 5000 µs after the
  // resume.
  EXPECT_EQ(clockSysRec.timestep, 5000);
}

// The calendar reading steps back after the 31st (30-day months, January = 0); the elapsed real
// time that intervals use does not.
TEST_F(ClockFixture, RealClockFollowsTheCalendarAndElapsedTimeStaysMonotonic) {
  // Copied, so that the two readings can be checked as one moment.
  const VkeClockYmdRec_ ymd = *VkeClockRealUtcYmdGet();
  const VkeClockHmscRec_ hmsc = *VkeClockRealUtcHmscGet();
  EXPECT_EQ(ymd.year, 2026);
  EXPECT_EQ(ymd.month, 0);
  EXPECT_EQ(ymd.day, 31);
  EXPECT_EQ(hmsc.hour, 23);
  EXPECT_EQ(hmsc.minute, 59);
  EXPECT_EQ(hmsc.second, 59);
  EXPECT_EQ(hmsc.centisecond, 50);
  const int64_t dayUsec = 86400LL * 1000000;
  const int64_t before = VkiClockTsRealUtcGet()->usec;
  // Day 31 is 30 whole days in, and the time of day is half a second short of one more, hence 31
  // days minus 500000 µs, plus the 1 µs of a converted date.
  EXPECT_EQ(before, ((2026LL * 12 - 1) * 30 + 31) * dayUsec - 500000 + 1);
  EXPECT_EQ(VkiClockTsRealElapsedGet()->usec, 0);
  Frame(600000);
  EXPECT_EQ(VkeClockRealUtcYmdGet()->month, 1);
  EXPECT_EQ(VkeClockRealUtcYmdGet()->day, 1);
  // Month 0, day 31 and month 1, day 1 stand for the same day number, since 30 days make a month.
  // Midnight therefore takes the reading back a day, less the 0.6 seconds that passed.
  EXPECT_EQ(VkiClockTsRealUtcGet()->usec - before, 600000 - dayUsec);
  EXPECT_EQ(VkiClockTsRealElapsedGet()->usec, 600000);
}

TEST_F(ClockFixture, MemberStamps) {
  VkeObjHdrRec_ hdr{};
  hdr.guidObj = 0x0123;
  VkiWorldMbrSet(&hdr);
  VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  fakeFrame = 500000;
  VkiClockModuleRefresh();
  VkeClockGameTsObjSet(0x0123);
  EXPECT_EQ(hdr.ts.usec, 500000);
  fakeFrame = 1500000;
  VkiClockModuleRefresh();
  // The second refresh brings game time to 2000000 µs, and 2000000 - 500000 is 1.5 seconds.
  EXPECT_EQ(VkeClockGameTsDiffObjGet(0x0123), 1.5f);
  for (uint32_t missing : {0u, 0x0124u, 0x8000u, 0xFFFFFFFFu}) {
    VkeClockGameTsObjSet(missing);
    EXPECT_EQ(VkeClockGameTsDiffObjGet(missing), 0.0f) << missing;
  }
  // hdr lives on the stack, so the world must let go of it before the test returns.
  VkiWorldMbrChg(0x0123, nullptr);
}
