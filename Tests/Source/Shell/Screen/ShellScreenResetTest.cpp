// The console reset: requests from the button, scripts and controllers, carried out after a
// present once the card layer is idle and the button is up, never under a fatal disc error or a
// hold; the menu request wins.
#include "Platform/Rw/RwRaster.h"
#include "Platform/Vi/Vi.h"
#include "Tests/Source/Shell/Screen/ShellScreenFixture.h"

namespace {

struct ConsoleReset {
  int32_t type;
};
void ThrowReset(int32_t type, uint32_t) {
  throw ConsoleReset{type};
}

// A card layer that was busy until `busyUntil` calls ago: false for ten calls after activity.
int gCardCalls = 0;
int gCardActivityAt = -100;
int32_t CardIdle() {
  return ++gCardCalls - gCardActivityAt > 10 ? 1 : 0;
}

class ShellResetTest : public ShellScreenTest {
 protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    OSHostResetHookSet(ThrowReset);
    gCardCalls = 0;
    gCardActivityAt = -100;
    ShellSysCardIdleChkSet(CardIdle);
    VISetBlack(0);
  }
  void TearDown() override {
    WorldMbrLoadErrorCodeClear();
    ShellScreenTest::TearDown();
  }
  // Presents up to `frames` frames; the 1-based present that reset, the reset's type, or 0.
  static int PresentsUntilReset(int frames, int32_t* type = nullptr) {
    for (int i = 1; i <= frames; ++i) {
      try {
        VkeShellScreenRefresh();
      } catch (const ConsoleReset& r) {
        if (type != nullptr) *type = r.type;
        return i;
      }
    }
    return 0;
  }
};

TEST_F(ShellResetTest, AButtonPressResetsAfterTheNextPresent) {
  OSHostResetButtonSet(1);  // the host's press: callback, then the button springs back
  EXPECT_EQ(shellSysResetFlag.load(), SHELL_SYS_RESET_RESTART);
  int32_t type = -1;
  EXPECT_EQ(PresentsUntilReset(3, &type), 1);
  EXPECT_EQ(type, OS_RESET_RESTART);
  EXPECT_EQ(VIHostBlack(), 1);  // the picture is blanked first
}

TEST_F(ShellResetTest, APressWhileDisabledIsCarriedOutOnceEnabledAndTheCardIsIdle) {
  VkeShellSysResetDisable();
  OSHostResetButtonSet(1);
  EXPECT_EQ(shellSysResetFlag.load(),
            SHELL_SYS_RESET_DISABLED | SHELL_SYS_RESET_HELD | SHELL_SYS_RESET_RESTART);
  EXPECT_EQ(PresentsUntilReset(5), 0);
  gCardActivityAt = gCardCalls;  // a card write just happened
  VkeShellSysResetEnable();
  EXPECT_EQ(shellSysResetFlag.load(), SHELL_SYS_RESET_RESTART);
  EXPECT_EQ(PresentsUntilReset(20), 11);  // ten busy answers, then the reset
  EXPECT_EQ(VIHostBlack(), 1);
}

TEST_F(ShellResetTest, AMenuRequestWaitsForTheButtonToBeReleased) {
  VkeShellSysIplReset();
  OSHostResetButtonHold(1);
  EXPECT_EQ(PresentsUntilReset(5), 0);
  OSHostResetButtonHold(0);
  int32_t type = -1;
  EXPECT_EQ(PresentsUntilReset(5, &type), 1);
  EXPECT_EQ(type, OS_RESET_HOTRESET);
}

TEST_F(ShellResetTest, TheMenuRequestWinsOverARestart) {
  VkeShellSysReset();
  VkeShellSysIplReset();
  int32_t type = -1;
  EXPECT_EQ(PresentsUntilReset(1, &type), 1);
  EXPECT_EQ(type, OS_RESET_HOTRESET);
}

// A script's or the controllers' reset waits for the card like the button's does.
TEST_F(ShellResetTest, AScriptResetGoesThroughTheCardGate) {
  gCardActivityAt = 0;
  ShellSysReset();
  EXPECT_EQ(PresentsUntilReset(20), 11);  // ten busy answers, then the reset
}

TEST_F(ShellResetTest, NoResetWhileDisabledHeldOrUnderAFatalDiscError) {
  VkeShellSysResetDisable();
  VkeShellSysReset();  // a script reset while disabled is not remembered
  EXPECT_EQ(shellSysResetFlag.load(), SHELL_SYS_RESET_DISABLED);
  VkeShellSysResetEnable();
  EXPECT_EQ(PresentsUntilReset(3), 0);

  VkeShellSysResetHold();
  VkeShellSysReset();
  EXPECT_EQ(PresentsUntilReset(3), 0);
  VkeShellSysResetEnable();

  WorldMbrLoadErrorCodeSet(GCN_ERROR_FATAL);
  ASSERT_EQ(VkiWorldMbrLoadErrorDiscFatalCheck(), 1);
  VkeShellSysReset();
  EXPECT_EQ(PresentsUntilReset(3), 0);
  EXPECT_EQ(VIHostBlack(), 0);
  WorldMbrLoadErrorCodeClear();
  EXPECT_EQ(PresentsUntilReset(3), 1);
}

TEST_F(ShellResetTest, RestartedFollowsTheTopBitOfTheResetCode) {
  EXPECT_EQ(VkeShellSysRestartedChk(), 0);
  OSHostResetCodeSet(0x80000000u);
  EXPECT_EQ(VkeShellSysRestartedChk(), 1);
  OSHostResetCodeSet(0x7FFFFFFFu);
  EXPECT_EQ(VkeShellSysRestartedChk(), 0);
  OSHostResetCodeSet(0);
}

// A host run with a frame budget ends even when the reset stays refused.
TEST_F(ShellResetTest, AFrameBudgetEndsTheRunEvenWhenTheResetIsRefused) {
  VkeShellSysResetDisable();
  HostFrameCountReset();
  HostOptionsGet().frames = 2;
  RwRaster* small = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);  // keeps the 300 presents quick
  int32_t type = -1;
  int at = 0;
  for (int i = 1; i <= 400 && at == 0; ++i) {
    try {
      ShellSysRasterShow(small);
    } catch (const ConsoleReset& r) {
      type = r.type;
      at = i;
    }
  }
  RwRasterDestroy(small);
  HostOptionsGet().frames = -1;
  EXPECT_EQ(at, 302);
  EXPECT_EQ(type, OS_RESET_HOTRESET);
}

}  // namespace
