// The audio-memory allocator over small ranges, and wave uploads through the transfer queue:
// the data after completion, allocation faults, and an unload before the transfer lands.
#include <string>

#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

// Drives the audio-memory allocator over a 1024-byte range at kBase and compares its free and used
// lists, printed as text, after allocations, frees and injected failures. The upload tests hold
// the transfer queue, so the data stays out of audio memory until ARQHostServe completes the
// request. Both lists are globals, and booting the module gives them its own much larger range, so
// a test that boots it must set the small range again before it can count on kBase.
constexpr uint32_t kBase = 0xB00000;

// "start+size" per block of a list.
std::string Blocks(const AudioAramInfo_* b) {
  std::string s;
  for (; b != nullptr; b = b->nextPtr) {
    // Starts are printed relative to kBase: a block at kBase + 64 of 960 bytes reads "64+960", and
    // an empty list gives "".
    s += (s.empty() ? "" : " ") + std::to_string(b->start - kBase) + "+" + std::to_string(b->size);
    // Checks the back links on the way, so a comparison of the text also catches a block unlinked
    // in one direction only.
    if (b->nextPtr != nullptr) {
      EXPECT_EQ(b->nextPtr->prevPtr, b);
    }
  }
  return s;
}

class AudioAramTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    AudioAramRangeInit(kBase, kBase + 1024);
  }
};

TEST_F(AudioAramTest, SizesRoundUpToThirtyTwoAndZeroTakesThirtyTwo) {
  struct Case {
    uint32_t size, taken;
  } cases[] = {{1, 32}, {32, 32}, {33, 64}, {0, 32}, {100, 128}};
  uint32_t at = kBase;
  for (const Case& c : cases) {
    EXPECT_EQ(AudioAramAlloc(c.size), at) << c.size;
    at += c.taken;
  }
  // The sizes taken add up to 32 + 32 + 64 + 32 + 128 = 288, which leaves 1024 - 288 = 736.
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "288+736");
  // 737 rounds up to 768, more than the 736 left, while 736 is already a multiple of 32 and fits
  // exactly.
  EXPECT_EQ(AudioAramAlloc(737), 0u);
  EXPECT_EQ(AudioAramAlloc(736), kBase + 288);
  EXPECT_EQ(AudioAramAlloc(1), 0u);
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "");
  EXPECT_EQ(AudioAramAlloc(0xFFFFFFFFu), 0u);  // rounds past 32 bits: no block is that large
}

TEST_F(AudioAramTest, FirstFitTakesTheLowestBlockLargeEnough) {
  // Laid out as 0+64, 64+64, 128+256 and 384+64. b and d stay in use so that the freed a and c
  // cannot merge with each other or with the tail.
  uint32_t a = AudioAramAlloc(64), b = AudioAramAlloc(64), c = AudioAramAlloc(256), d = AudioAramAlloc(64);
  AudioAramFree(a);
  AudioAramFree(c);
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "0+64 128+256 448+576");
  EXPECT_EQ(AudioAramAlloc(32), a);
  EXPECT_EQ(AudioAramAlloc(100), c);  // the 32 left at the bottom are too small
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "32+32 256+128 448+576");
  EXPECT_EQ(Blocks(mAudioUsedAramPtr), "0+32 64+64 128+128 384+64");
  (void)b;
  (void)d;
}

// The orders differ in what the last free meets: a free block on both sides for 0,2,1, below it
// for 0,1,2 and 1,0,2, and above it for 2,1,0.
TEST_F(AudioAramTest, FreeingMergesWithEitherNeighbourOrBoth) {
  struct Case {
    int order[3];
  } cases[] = {{{0, 2, 1}}, {{0, 1, 2}}, {{2, 1, 0}}, {{1, 0, 2}}};
  for (const Case& c : cases) {
    AudioAramRangeInit(kBase, kBase + 1024);
    uint32_t blocks[3] = {AudioAramAlloc(64), AudioAramAlloc(128), AudioAramAlloc(32)};
    // The three blocks end at 64 + 128 + 32 = 224. The fence holds 224 to 256, so they can merge
    // among themselves but not with the free tail.
    uint32_t fence = AudioAramAlloc(32);
    for (int i : c.order) AudioAramFree(blocks[i]);
    EXPECT_EQ(Blocks(mAudioFreeAramPtr), "0+224 256+768") << c.order[0] << c.order[1] << c.order[2];
    AudioAramFree(fence);
    EXPECT_EQ(Blocks(mAudioFreeAramPtr), "0+1024");
    EXPECT_EQ(Blocks(mAudioUsedAramPtr), "");
  }
}

TEST_F(AudioAramTest, FreeingAnAddressThatStartsNoUsedBlockDoesNothing) {
  uint32_t a = AudioAramAlloc(64);
  // In turn: no address, the middle of a used block, free space, and one byte past a used start.
  for (uint32_t bad : {0u, a + 32, kBase + 512, a + 1}) AudioAramFree(bad);
  EXPECT_EQ(Blocks(mAudioUsedAramPtr), "0+64");
  AudioAramFree(a);
  AudioAramFree(a);
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "0+1024");
}

TEST_F(AudioAramTest, ASplitWithoutARecordFailsAndLeavesTheListsAlone) {
  uint32_t a = AudioAramAlloc(64);
  // The argument is how many allocations still succeed before one fails, so 0 fails the very next
  // one, here the record for the remainder of the split.
  AudioAllocFailAfterSet(0);
  EXPECT_EQ(AudioAramAlloc(32), 0u);
  EXPECT_EQ(Blocks(mAudioFreeAramPtr), "64+960");
  EXPECT_EQ(Blocks(mAudioUsedAramPtr), "0+64");
  // An exact fit needs no record.
  AudioAramFree(a);
  // The range is a single block of the size asked for, so it changes lists whole, with no
  // remainder to describe.
  AudioAramRangeInit(kBase, kBase + 64);
  AudioAllocFailAfterSet(0);
  EXPECT_EQ(AudioAramAlloc(64), kBase);
}

TEST_F(AudioAramTest, TheBootRangeStartsAfterThePagedArea) {
  VkiAudioModuleBoot();
  ASSERT_NE(mAudioFreeAramPtr, nullptr);
  EXPECT_EQ(mAudioFreeAramPtr->start, 0x4000u + 0xA00000u);
  EXPECT_EQ(mAudioFreeAramPtr->start + mAudioFreeAramPtr->size, 0x1000000u);
  EXPECT_EQ(mAudioFreeAramPtr->nextPtr, nullptr);
  EXPECT_EQ(VkiAudioAramAlloc(1), 0xA04000u);
  VkiAudioAramFree(0xA04000u);
  EXPECT_EQ(mAudioUsedAramPtr, nullptr);
}

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> p(n);
  // The first 100 values are all different and none is 0, so neither shifted data nor the cleared
  // padding can pass for the wave.
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 7 + 3);
  return p;
}

TEST_F(AudioAramTest, AnUploadLandsWhenItsTransferCompletes) {
  ARQHostModeSet(ARQ_HOST_HELD);
  // A known fill makes memory that no transfer has reached recognisable.
  ARHostFill(0xEE);
  std::vector<uint8_t> data = Pattern(100);
  uint32_t addr = AudioAramWaveWrite(data.data(), 100);
  ASSERT_EQ(addr, kBase);
  EXPECT_EQ(Blocks(mAudioUsedAramPtr), "0+128");
  std::vector<uint8_t> back(128);
  ARHostRead(addr, back.data(), 128);
  EXPECT_EQ(back[0], 0xEE);  // not yet
  EXPECT_EQ(ARQHostServe(), 1);
  ARHostRead(addr, back.data(), 128);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  for (size_t i = 100; i < 128; ++i) EXPECT_EQ(back[i], 0) << i;  // the staging was cleared
}

TEST_F(AudioAramTest, EachFailedAllocationOfAnUploadReleasesWhatItTook) {
  std::vector<uint8_t> data = Pattern(64);
  for (int failing = 0; failing < 3; ++failing) {  // staging, the block's split record, the request
    // The count moves the fault one allocation further on each pass, and the lists must come back
    // to one whole free block before the next pass starts.
    AudioAllocFailAfterSet(failing);
    EXPECT_EQ(AudioAramWaveWrite(data.data(), 64), 0u) << failing;
    EXPECT_EQ(Blocks(mAudioUsedAramPtr), "") << failing;
    EXPECT_EQ(Blocks(mAudioFreeAramPtr), "0+1024") << failing;
  }
  AudioAllocFailAfterSet(-1);
  AudioAramRangeInit(kBase, kBase + 32);  // no audio memory for 64 bytes
  EXPECT_EQ(AudioAramWaveWrite(data.data(), 64), 0u);
  EXPECT_EQ(ARQHostPendingQty(), 0);
  AudioAramRangeInit(kBase, kBase + 1024);
  EXPECT_NE(AudioAramWaveWrite(data.data(), 0), 0u);  // an empty wave still gets a block of its own
}

TEST_F(AudioAramTest, UnloadingBeforeTheTransferLandsKeepsTheReusedBlockIntact) {
  ARQHostModeSet(ARQ_HOST_HELD);
  MbrSoundIo io;
  io.guid = 0x310;
  ASSERT_NE(SoundLoad(io, Constant(64, 0x1111)), 0u);
  EXPECT_EQ(ARQHostPendingQty(), 1);
  // The unload has to withdraw the queued request as well as free the block. Otherwise the old
  // sound's data would later land in a block that already belongs to someone else.
  VkiWorldMbrUnload(0x310);
  EXPECT_EQ(ARQHostPendingQty(), 0);
  std::vector<uint8_t> mine(128, 0x55);
  // First fit hands out the same address again, so a leftover transfer would write over this wave.
  uint32_t again = AudioAramWaveWrite(mine.data(), 128);
  EXPECT_EQ(again, kBase);
  ARQHostServe();
  std::vector<uint8_t> back(128);
  ARHostRead(again, back.data(), 128);
  EXPECT_EQ(back, mine);
}

TEST_F(AudioAramTest, TheModuleQuitDropsPendingUploads) {
  ARQHostModeSet(ARQ_HOST_HELD);
  std::vector<uint8_t> data = Pattern(64);
  ASSERT_NE(AudioAramWaveWrite(data.data(), 64), 0u);
  ASSERT_NE(AudioAramWaveWrite(data.data(), 64), 0u);
  EXPECT_EQ(ARQHostPendingQty(), 2);
  VkiAudioModuleQuit();
  EXPECT_EQ(ARQHostPendingQty(), 0);
  EXPECT_EQ(ARQHostServe(), 0);
  VkiAudioModuleBoot();
  // The boot has set the module's own range. Going back to the small one makes the next upload
  // reuse the address of the first dropped one.
  AudioAramRangeInit(kBase, kBase + 1024);
  // A later unload finds no stale request for the same address.
  uint32_t again = AudioAramWaveWrite(data.data(), 64);
  AudioAramWaveWriteCancel(again);
  EXPECT_EQ(ARQHostPendingQty(), 0);
}

}  // namespace
