// The replay bit stream: the bit layout across words and the buffer's end, reads at the end of
// the data, marker dropping and the ring, straddling markers, sizing, and the guards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Source/Replay/Replay.h"
#include "Source/Replay/ReplayLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Tests/Source/Input/InputTestFixture.h"

namespace {

// A recorder of N words over test memory, in state 1 with no devices.
class TinyRecorder {
 public:
  explicit TinyRecorder(uint32_t words) : buff_(words, 0), marks_((words + 31) / 32, 0) {
    std::memset(&rec_, 0, sizeof rec_);
    rec_.buffPtr = buff_.data();
    rec_.infoMarkPtr = marks_.data();
    rec_.buffSizeUInt32 = words;
    rec_.state = REPLAY_STATE_IDLE;
  }
  ReplayRecorderRec_* operator->() { return &rec_; }
  ReplayRecorderRec_* Get() { return &rec_; }
  uint32_t Word(size_t i) const { return buff_[i]; }

 private:
  std::vector<uint32_t> buff_;
  std::vector<uint32_t> marks_;
  ReplayRecorderRec_ rec_;
};

TEST(ReplayStream, BitsGoLeastSignificantFirstAcrossWordsAndTheWrap) {
  TinyRecorder r(4);
  r->bitIn = r->bitCur = 30;
  ReplayRecorderBitPush(r.Get(), 0x5, 3);
  EXPECT_EQ(r.Word(0), 0x40000000u) << "low bits 1, 0 in bits 30 and 31 of word 0";
  EXPECT_EQ(r.Word(1), 0x1u) << "the top bit in bit 0 of word 1";
  EXPECT_EQ(r->bitIn, 33u);
  ReplayRecorderBitPush(r.Get(), 0xDEADBEEF, 32);  // across words 1 and 2
  EXPECT_EQ(r.Word(1), 0x1u | (0xDEADBEEFu << 1));
  EXPECT_EQ(r.Word(2), 0xDEADBEEFu >> 31);
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 3), 0x5u);
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 32), 0xDEADBEEFu);
  EXPECT_EQ(r->bitEnd, 1) << "that read took exactly the last bit";
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 1), 0u);
  // Across the end of the buffer (128 bits): bits 120 to 135 wrap to word 0.
  r->bitIn = r->bitCur = 120;
  ReplayRecorderBitPush(r.Get(), 0xABCD, 16);
  EXPECT_EQ(r.Word(3) >> 24, 0xCDu);
  EXPECT_EQ(r.Word(0) & 0xFF, 0xABu);
  EXPECT_EQ(r->bitIn, 8u);
  EXPECT_EQ(r->bitEnd, 0);
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 16), 0xABCDu);
  // Only the value's low n bits are stored.
  r->bitIn = r->bitCur = 40;
  ReplayRecorderBitPush(r.Get(), 0xFFFFFFFF, 4);
  ReplayRecorderBitPush(r.Get(), 0, 4);
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 8), 0x0Fu);
}

TEST(ReplayStream, ReadsPastTheDataEndTheStream) {
  TinyRecorder r(4);
  ReplayRecorderBitPush(r.Get(), 0x3, 2);
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 3), 0u) << "fewer bits than asked";
  EXPECT_EQ(r->bitEnd, 1);
  EXPECT_EQ(r->bitCur, r->bitIn);
  ReplayRecorderBitPush(r.Get(), 0x1, 1);
  EXPECT_EQ(r->bitEnd, 0) << "a write clears the end";
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 1), 1u);
}

TEST(ReplayStream, SignedAndUnsignedScriptWidths) {
  VkiReplayModuleBoot();
  ASSERT_TRUE(VkeReplayRecorderInit(1, 10, 64));
  VkeReplayRecorderRecordStart(1);
  struct {
    int32_t value;
    uint8_t n;
    int32_t signedBack;
    uint32_t unsignedBack;
  } table[] = {{-1, 1, -1, 1},     {-3, 3, -3, 5},
               {3, 3, 3, 3},       {-2147483647 - 1, 32, -2147483647 - 1, 0x80000000u},
               {100, 8, 100, 100}, {300, 8, 44, 44}};
  for (auto& row : table) {
    VkeReplayDataBitIntRecord(1, row.value, row.n);
    VkeReplayDataBitUIntRecord(1, static_cast<uint32_t>(row.value), row.n);
  }
  VkeReplayDataBitIntRecord(1, 7, 0);  // widths outside 1 to 32 record nothing
  VkeReplayDataBitUIntRecord(1, 7, 33);
  VkeReplayDataBoolRecord(1, true);
  VkeReplayDataRealRecord(1, -2.5f);
  for (auto& row : table) {
    EXPECT_EQ(VkeReplayDataBitIntRetrieve(1, row.n), row.signedBack) << row.value;
    EXPECT_EQ(VkeReplayDataBitUIntRetrieve(1, row.n), row.unsignedBack) << row.value;
  }
  EXPECT_EQ(VkeReplayDataBitIntRetrieve(1, 0), 0);
  EXPECT_EQ(VkeReplayDataBitUIntRetrieve(1, 33), 0u);
  EXPECT_TRUE(VkeReplayDataBoolRetrieve(1));
  EXPECT_EQ(VkeReplayDataRealRetrieve(1), -2.5f);
  EXPECT_TRUE(VkeReplayRecorderPlaybackEndChk(1));
  VkiReplayModuleQuit();
}

TEST(ReplayStream, WritesDropTheMarkersTheyOverwriteAndTheirSeeksFail) {
  TinyRecorder r(4);
  ReplayMarkerInsert(r.Get(), 1, 7);  // 33 bits from 0
  ReplayRecorderBitPush(r.Get(), 0, 32);
  ReplayMarkerInsert(r.Get(), 1, 8);  // 33 bits from 65
  EXPECT_EQ(r->infoLength, 2u);
  EXPECT_TRUE(ReplayMarkerSeek(r.Get(), 7));
  // 30 more bits end at 128 = 0 after the wrap, reaching marker 7's start.
  ReplayRecorderBitPush(r.Get(), 0, 30);
  EXPECT_EQ(r->infoLength, 1u);
  EXPECT_FALSE(ReplayMarkerSeek(r.Get(), 7)) << "its data is gone";
  EXPECT_TRUE(ReplayMarkerSeek(r.Get(), 8));
  ReplayRecorderBitPush(r.Get(), 0, 32);
  ReplayRecorderBitPush(r.Get(), 0, 32);
  EXPECT_EQ(r->infoLength, 1u) << "the write ends at 64, before marker 8's start";
  ReplayRecorderBitPush(r.Get(), 0, 1);
  EXPECT_EQ(r->infoLength, 0u) << "a write ending at a marker's start drops it";
  EXPECT_FALSE(ReplayMarkerSeek(r.Get(), 8));
}

TEST(ReplayStream, TheRingHolds64MarkersAndASeekFindsTheNewer) {
  VkiReplayModuleBoot();
  ASSERT_TRUE(VkeReplayRecorderInit(0, 100, 0));
  VkeReplayRecorderRecordStart(0);
  VkeReplayMarkerInsert(0, 1, 200);
  for (int i = 0; i < 63; ++i) VkeReplayMarkerInsert(0, 1, uint8_t(i));
  ReplayRecorderRec_* rec = ReplayRecorderGet(0);
  EXPECT_EQ(rec->infoLength, 64u);
  EXPECT_TRUE(VkeReplayMarkerSeek(0, 200));
  VkeReplayMarkerInsert(0, 1, 5);  // the 65th replaces the oldest, marker 200
  EXPECT_EQ(rec->infoLength, 64u);
  EXPECT_FALSE(VkeReplayMarkerSeek(0, 200));
  ASSERT_TRUE(VkeReplayMarkerSeek(0, 5));
  EXPECT_EQ(rec->bitCur, rec->infoBidxArr[(rec->infoIndex + 63) % 64] + 1) << "the newer of the two 5s";
  VkiReplayModuleQuit();
}

TEST(ReplayStream, AMarkerStraddlingTheEndIsSkippedExactly) {
  TinyRecorder r(4);
  r->bitIn = r->bitCur = 110;
  ReplayMarkerInsert(r.Get(), 1, 9);  // 33 bits from 110, to 143 = 15 after the wrap
  EXPECT_EQ(r->infoSizeArr[(r->infoIndex + 63) % 64], 33u) << "the length is taken modulo the buffer";
  ReplayRecorderBitPush(r.Get(), 0x2A, 6);
  r->bitCur = 110;
  EXPECT_EQ(ReplayRecorderBitPop(r.Get(), 6), 0x2Au) << "the marker is stepped over, then the data read";
}

TEST(ReplayStream, TheGuards) {
  VkiReplayModuleBoot();
  // A recorder never initialised: every stream operation does nothing and gives 0.
  VkeReplayDataBoolRecord(2, true);
  VkeReplayMarkerInsert(2, 1, 1);
  VkeReplayRecorderRecordStart(2);
  VkeReplayRecorderPlaybackStart(2, 1);
  EXPECT_FALSE(VkeReplayMarkerSeek(2, 1));
  EXPECT_FALSE(VkeReplayDataBoolRetrieve(2));
  EXPECT_EQ(ReplayRecorderGet(2)->state, 0);
  // Indices outside 0 to 3.
  EXPECT_FALSE(VkeReplayRecorderInit(4, 10, 0));
  EXPECT_FALSE(VkeReplayRecorderPlaybackEndChk(0xFFFFFFFF));
  EXPECT_EQ(VkeReplayDataBitUIntRetrieve(7, 8), 0u);
  // A size whose bits do not fit 32-bit positions fails and leaves the recorder uninitialised.
  EXPECT_FALSE(VkeReplayRecorderInit(0, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ(ReplayRecorderGet(0)->state, 0);
  EXPECT_EQ(ReplayRecorderGet(0)->buffPtr, nullptr);
  VkiReplayModuleQuit();
}

class ReplayDevices : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    VkiReplayModuleBoot();
  }
  void TearDown() override {
    VkiReplayModuleQuit();
    InputFixture::TearDown();
  }
};

TEST_F(ReplayDevices, SizingAndWhichDevicesAndControlsCount) {
  VkeReplayInputDevAdd(0, Dev(0));
  VkeReplayInputDevAdd(0, Dev(0));  // once only
  VkeReplayInputDevCtrlAdd(0, Dev(0), Ctrl(0, "a"));
  VkeReplayInputDevCtrlAdd(0, Dev(0), Ctrl(0, "stick_l_r"));
  VkeReplayInputDevCtrlAdd(0, Dev(0), reinterpret_cast<void*>(uintptr_t{24}));  // no such control
  int notPad = 0;
  VkeReplayInputDevAdd(0, &notPad);  // not a "pad" device: not recorded
  ASSERT_TRUE(VkeReplayRecorderInit(0, 600, 0));
  ReplayRecorderRec_* rec = ReplayRecorderGet(0);
  EXPECT_EQ(rec->buffSizeUInt32, 2017u) << "(600 x 97 + 128 x 33 + 2112 + 31) / 32";
  ASSERT_EQ(rec->inputDevCnt, 1);
  EXPECT_EQ(rec->inputDevPtrArr[0]->ctrlActiveCnt, 2);
  EXPECT_EQ(rec->inputDevPtrArr[0]->ctrlActivePtr[0], 2) << "ascending: stick_l_r first";
}

// A device added while a recording runs waits for the next initialisation; the recording keeps
// its own device records.
TEST_F(ReplayDevices, ADeviceAddedDuringARecordingWaits) {
  VkeReplayInputDevAdd(0, Dev(0));
  VkeReplayInputDevCtrlAdd(0, Dev(0), Ctrl(0, "b"));
  ASSERT_TRUE(VkeReplayRecorderInit(0, 50, 0));
  VkeReplayRecorderRecordStart(0);
  ReplayRecorderRec_* rec = ReplayRecorderGet(0);
  ReplayInputDevRec_* recorded = rec->inputDevPtrArr[0];
  VkeReplayInputDevAdd(0, Dev(1));
  VkeReplayInputDevCtrlAdd(0, Dev(1), Ctrl(1, "a"));
  EXPECT_EQ(rec->inputDevPtrArr[0], recorded);
  EXPECT_EQ(rec->inputDevCnt, 1);
  Frame(0, Pad(PAD_BUTTON_B));
  VkeReplayModuleRefresh();  // 64 + 1 bits
  EXPECT_EQ(rec->bitIn, 65u);
  ASSERT_TRUE(VkeReplayRecorderInit(0, 50, 0));
  EXPECT_EQ(rec->inputDevCnt, 1);
  EXPECT_EQ(rec->inputDevPtrArr[0]->devId, Dev(1));
}

}  // namespace
