// The screen fade over a deterministic real clock: the cover's alpha step by step, the done
// events, fades that must end at once, a clock source stepping back, scripts inside the event.
#include "Tests/Source/Map/MapTestMembers.h"
#include "Tests/Source/Shell/Screen/ShellScreenFixture.h"

namespace {

constexpr uint32_t kInDone = 0x501, kOutDone = 0x502, kBlend = 0x503;
constexpr int64_t kSecond = 1000000;

std::vector<uint32_t> gFired;
void (*gOnFire)() = nullptr;

void RecordFire(EventObservedCall_ call, uint32_t guid) {
  if (call != EVENT_OBSERVED_FIRE) return;
  gFired.push_back(guid);
  if (gOnFire != nullptr) gOnFire();
}

class ShellFadeTest : public ShellScreenTest {
 protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    gFired.clear();
    gOnFire = nullptr;
    EventObserverSet(RecordFire);
    VkeShellScreenFadeInDoneEventSet(kInDone);
    VkeShellScreenFadeOutDoneEventSet(kOutDone);
    ClockStep(kSecond);
  }
  static void FadeColorSet(RwRGBA c) { VkeShellScreenFadeColorSet(&c); }
  // One refresh: the cover's alpha, or -1 when no cover was drawn.
  static int Refresh() {
    VkeShellScreenRefresh();
    std::vector<Quad> covers = Covers();
    EXPECT_LE(covers.size(), 1u);
    return covers.empty() ? -1 : covers[0][0].color.alpha;
  }
};

TEST_F(ShellFadeTest, FadeOutRunsToOpaqueThenFiresOnceAndStops) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeDurSet(2.0f);
  VkeShellScreenFadeOut();
  EXPECT_EQ(VkeShellScreenFadeDoneCheck(), 0);
  struct Step {
    int64_t advance;
    int alpha;
    int32_t mode;
  } steps[] = {{0, 0, SHELL_FADE_OUT},
               {kSecond / 2, 63, SHELL_FADE_OUT},
               {kSecond / 2, 127, SHELL_FADE_OUT},
               {kSecond, 255, SHELL_FADE_OUT_DONE},
               {kSecond, 255, SHELL_FADE_NONE},  // the done event's refresh draws once more
               {kSecond, -1, SHELL_FADE_NONE}};
  int row = 0;
  for (const Step& s : steps) {
    ClockStep(s.advance);
    EXPECT_EQ(Refresh(), s.alpha) << row;
    EXPECT_EQ(shell.fadeMode, s.mode) << row;
    EXPECT_EQ(gFired.size(), s.mode == SHELL_FADE_NONE ? 1u : 0u) << row;
    ++row;
  }
  EXPECT_EQ(gFired, std::vector<uint32_t>{kOutDone});
  EXPECT_EQ(VkeShellScreenFadeDoneCheck(), 1);
  EXPECT_EQ(VkeShellScreenFadeColorGet()->alpha, 255);
}

TEST_F(ShellFadeTest, FadeInAlwaysStartsOpaqueAndEndsClear) {
  FadeColorSet({0, 0, 0, 100});
  VkeShellScreenFadeDurSet(1.0f);
  VkeShellScreenFadeIn();
  EXPECT_EQ(Refresh(), 255);
  ClockStep(kSecond / 2);
  EXPECT_EQ(Refresh(), 127);
  ClockStep(kSecond);
  EXPECT_EQ(Refresh(), 0);
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_IN_DONE);
  EXPECT_EQ(Refresh(), 0);
  EXPECT_EQ(gFired, std::vector<uint32_t>{kInDone});
  EXPECT_EQ(Refresh(), -1);
}

TEST_F(ShellFadeTest, FadesThatHaveNothingToDoDoNotStart) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeIn();
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_NONE);
  FadeColorSet({0, 0, 0, 255});
  VkeShellScreenFadeOut();
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_NONE);
  EXPECT_EQ(Refresh(), -1);
}

// With no duration the ratio is undefined; the fade ends at its first refresh instead.
TEST_F(ShellFadeTest, AFadeWithoutDurationEndsAtOnce) {
  for (float dur : {0.0f, -3.0f}) {
    gFired.clear();
    FadeColorSet({0, 0, 0, 0});
    VkeShellScreenFadeDurSet(dur);
    VkeShellScreenFadeOut();
    EXPECT_EQ(Refresh(), 255) << dur;
    EXPECT_EQ(shell.fadeMode, SHELL_FADE_OUT_DONE) << dur;
    EXPECT_EQ(Refresh(), 255) << dur;
    EXPECT_EQ(gFired, std::vector<uint32_t>{kOutDone}) << dur;
    EXPECT_EQ(shell.fadeMode, SHELL_FADE_NONE);
  }
}

// 255 * 0.3f / 0.3f rounds to just below 255 in single precision: a fade out whose time has run
// out must still reach opaque and end.
TEST_F(ShellFadeTest, AFadeOutEndsWhenItsTimeHasRunOut) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeDurSet(0.3f);
  VkeShellScreenFadeOut();
  ClockStep(kSecond * 3 / 10);
  EXPECT_EQ(Refresh(), 255);
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_OUT_DONE);
}

// A start stamped ahead of the clock (another time source) counts as no time passed.
TEST_F(ShellFadeTest, ATimeBeforeTheStartKeepsTheAlphaInRange) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeDurSet(2.0f);
  VkeShellScreenFadeOut();
  shell.fadeStart.usec += 10 * kSecond;
  EXPECT_EQ(Refresh(), 0);
  FadeColorSet({0, 0, 0, 255});
  VkeShellScreenFadeIn();
  shell.fadeStart.usec += 10 * kSecond;
  EXPECT_EQ(Refresh(), 255);
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_IN);
}

TEST_F(ShellFadeTest, DisableStopsTheCoverAndAnUnknownModeEndsQuietly) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeDurSet(1.0f);
  VkeShellScreenFadeOut();
  VkeShellScreenFadeDisable();
  EXPECT_EQ(Refresh(), -1);
  shell.fadeMode = 9;
  EXPECT_EQ(Refresh(), -1);
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_NONE);
  EXPECT_TRUE(gFired.empty());
}

// The done event's scripts may start the next fade, or stop the renderer under the refresh.
TEST_F(ShellFadeTest, TheDoneEventMayStartAFadeOrStopTheRenderer) {
  FadeColorSet({0, 0, 0, 0});
  VkeShellScreenFadeDurSet(0.0f);
  VkeShellScreenFadeOut();
  Refresh();
  gOnFire = [] { VkeShellScreenFadeIn(); };
  Refresh();
  EXPECT_EQ(shell.fadeMode, SHELL_FADE_IN);

  VkeShellScreenFadeDurSet(0.0f);
  Refresh();  // fade in ends
  gOnFire = [] { VkeShellQuitRw(); };
  int64_t presents = RwHostPresentCount();
  VkeShellScreenRefresh();
  EXPECT_EQ(RwHostPresentCount(), presents);
  EXPECT_EQ(shell.rwCameraPtr, nullptr);
  EXPECT_EQ(gFired, (std::vector<uint32_t>{kOutDone, kInDone}));
}

TEST_F(ShellFadeTest, HalfWayFadeOverTheBackgroundMatchesItsGolden) {
  const uint32_t kRefs = 0x504;
  MbrMember m(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo blend;
  blend.guid = kBlend;
  blend.State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA).State(12, 1);
  MbrRenderStateRecord(m, blend);
  ASSERT_NE(MemberBytesLoad(kRefs, m.Bytes()), 0u);
  VkeShellScreenFadeRenderStateSet(kBlend);
  RwRGBA bg = {40, 120, 220, 255};
  VkeShellScreenColorSet(&bg);
  FadeColorSet({240, 240, 240, 0});
  VkeShellScreenFadeDurSet(2.0f);
  VkeShellScreenFadeOut();
  ClockStep(kSecond);
  VkeShellScreenClear(1, 1);
  EXPECT_EQ(Refresh(), 127);
  ExpectGolden("fade_half");
}

}  // namespace
