// The mixer's voice pool: acquire and its reset, drops by priority, the test hooks, the frame
// callback's timing and a closed mixer.
#include "Tests/Platform/Ax/AxTestSupport.h"

namespace {

// Exercises how voices are handed out, taken back and reset, and when the frame callback runs.
// DropCb records each voice the pool takes from its owner, and FrameCb records the play address of
// gWatched as it stands when the callback runs. gWatched must therefore point to a voice before a
// frame is rendered with FrameCb registered.
std::vector<AXVPB*> gDropped;
void DropCb(void* vpb) {
  gDropped.push_back(static_cast<AXVPB*>(vpb));
}

TEST_F(AxTest, AcquireResetsTheBlockAndTheLimitIsSixtyFour) {
  std::vector<AXVPB*> got;
  for (int i = 0; i < AX_MAX_VOICES; ++i) {
    AXVPB* v = AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, &got);
    ASSERT_NE(v, nullptr) << i;
    got.push_back(v);
  }
  EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, nullptr), nullptr);
  AXVPB* v = got[7];
  // These settings differ from the defaults, so the checks after the second acquire show that
  // acquiring puts them back.
  AXPBVE ve{5, -3};
  AXSetVoiceVe(v, &ve);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  AXSetVoiceType(v, AX_PB_TYPE_STREAM);
  AXFreeVoice(v);
  AXVPB* again = AXAcquireVoice(10, DropCb, &got);
  // With the other 63 voices taken, the freed block is the only one the pool can return.
  ASSERT_EQ(again, v);
  EXPECT_EQ(again->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(again->pb.type, AX_PB_TYPE_NORMAL);
  EXPECT_EQ(again->pb.ve.currentVolume, 0x7FFF);
  EXPECT_EQ(again->pb.ve.currentDelta, 0);
  EXPECT_EQ(again->pb.src.ratioHi, 1);
  EXPECT_EQ(again->pb.mix.vL, 0);
  EXPECT_EQ(again->userContext, &got);
  EXPECT_TRUE(gDropped.empty());
}

TEST_F(AxTest, AFullPoolDropsTheLowestPriorityButNeverThirtyOne) {
  gDropped.clear();
  AXHostVoiceLimitSet(3);
  AXVPB* top = AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, nullptr);
  AXVPB* low = AXAcquireVoice(5, DropCb, nullptr);
  AXVPB* mid = AXAcquireVoice(9, DropCb, nullptr);
  ASSERT_NE(mid, nullptr);
  // Only a voice of strictly lower priority gives way, so a request at 5 cannot take the voice
  // held at 5.
  EXPECT_EQ(AXAcquireVoice(5, DropCb, nullptr), nullptr);  // nothing below 5
  AXVPB* taken = AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, nullptr);
  EXPECT_EQ(taken, low);
  EXPECT_EQ(gDropped, std::vector<AXVPB*>{low});
  // With low's block now held at the top priority, the voice at 9 is the lowest left and goes
  // next.
  EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, nullptr), mid);
  EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, DropCb, nullptr), nullptr);  // all at 31 now
  EXPECT_EQ(gDropped.size(), 2u);

  // The forced drop tells the owner and frees the voice, whatever its priority.
  AXHostVoiceDrop(top);
  EXPECT_EQ(gDropped.back(), top);
  EXPECT_EQ(AXHostVoicesFree(), 1);
}

std::vector<uint32_t> gSeenAddr;
AXVPB* gWatched = nullptr;
void FrameCb() {
  gSeenAddr.push_back(AxPlayAddr(gWatched));
}

TEST_F(AxTest, TheFrameCallbackSeesTheBlocksWrittenBack) {
  AxWrite16(kAxTestAram, std::vector<int16_t>(1000, 1));
  uint32_t s = kAxTestAram / 2;
  AXPBADDR a;
  AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 999, true);
  gWatched = AxVoiceStart(a, 0x800);
  gSeenAddr.clear();
  EXPECT_EQ(AXRegisterCallback(FrameCb), nullptr);
  AxRender(3);
  // The first entry is already s + 160, so the callback runs after its frame has been mixed, not
  // before.
  EXPECT_EQ(gSeenAddr, (std::vector<uint32_t>{s + 160, s + 320, s + 480}));
  EXPECT_EQ(AXRegisterCallback(nullptr), FrameCb);
}

TEST_F(AxTest, AClosedMixerIsSilentAndIgnoresVoiceCalls) {
  AxWrite16(kAxTestAram, std::vector<int16_t>(1000, 20000));
  uint32_t s = kAxTestAram / 2;
  AXPBADDR a;
  AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 999, true);
  AXVPB* v = AxVoiceStart(a, 0x800, 0x8000);
  AXRegisterCallback(FrameCb);
  AXQuit();
  // Closing twice must do no harm. The calls below then use a voice from before the close, and
  // they must leave the mixer silent.
  AXQuit();
  gSeenAddr.clear();
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  AXSetVoiceAddr(v, &a);
  AXSetVoiceSrcRatio(v, 2.0f);
  AXFreeVoice(v);
  EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, nullptr), nullptr);
  std::vector<int16_t> out = AxRender(2);
  for (int16_t x : out) ASSERT_EQ(x, 0);
  EXPECT_TRUE(gSeenAddr.empty());
  EXPECT_EQ(AXHostIsOpen(), 0);
  AXInit();
  EXPECT_NE(AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, nullptr), nullptr);
}

}  // namespace
