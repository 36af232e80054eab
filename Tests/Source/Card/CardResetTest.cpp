// The console reset waits for the card layer: a reset asked for during a save is carried out
// only once the save has ended and ten presents have passed without card activity.
#include "Platform/Host/Host.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Shell/ShellLocal.h"
#include "Tests/Source/Card/CardTestFixture.h"

namespace {

struct ConsoleReset {};

class CardResetTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    HostOptionsGet().headless = true;  // presents go to the frame store
    OSHostResetHookSet([](int32_t, uint32_t) { throw ConsoleReset{}; });
    ShellSysCardIdleChkSet(nullptr);  // the card module's own answer
    raster_ = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);
  }
  void TearDown() override {
    RwRasterDestroy(raster_);
    OSHostResetHookSet(nullptr);
    shellSysResetFlag.store(0);
    CardFixture::TearDown();
  }
  // One frame of a game that saves: the card refresh, then the present. True when it reset.
  bool Frame() {
    VkeCardSysRefresh();
    try {
      ShellSysRasterShow(raster_);
    } catch (const ConsoleReset&) {
      return true;
    }
    return false;
  }
  RwRaster* raster_ = nullptr;
};

TEST_F(CardResetTest, AResetDuringASaveWaitsForItsEnd) {
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysWritePrepare(), 1);
  VkeCardBufferWriteUInt32(9);
  VkeCardBufferWriteStr("saved before the reset");
  ASSERT_EQ(VkeCardSysWriteBegin(kCardMain, "options", 0), 1);
  ShellSysReset();  // as the button or a script would
  int frames = 0, endedAt = 0;
  bool reset = false;
  while (!reset && frames < 200) {
    reset = Frame();
    ++frames;
    if (endedAt == 0 && VkeCardSysWriteEndChk()) endedAt = frames;
  }
  ASSERT_TRUE(reset);
  ASSERT_GT(endedAt, 0);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  // The refresh that ended the job found it running: the present of that frame is the first of
  // the ten the gate answers busy, and the tenth frame after it resets.
  EXPECT_EQ(frames, endedAt + 10);
  uint32_t a = 0;
  std::string s;
  EXPECT_EQ(Load(&a, &s), CARD_OK);
  EXPECT_EQ(s, "saved before the reset");
}

}  // namespace
