// The service side's cache fill and preparation alone, over a slot and rings set up by hand (no
// reader, no thread, transfers served at once): markers taken only at 16-KB boundaries, the ends
// of the data in each status, resident passes and the two silent halves of the drain.
#include <cstring>
#include <vector>

#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

// Distinct 8-byte units, never a marker (0xF0) or an end mark (0xFF); the right ring differs.
uint8_t Pattern(uint32_t at, int channel) {
  return uint8_t((at / 8) * 7 + at % 8 + 1 + 40 * channel) & 0x7F;
}

class AudioStreamServiceTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    AudioAramRangeInit(kWaveAram, kWaveAram + 0x100000);
    VkeAudioEngineInit();
    ASSERT_NE(mAudioStreamArr, nullptr);
    s_ = &mAudioStreamArr[0];
  }
  void TearDown() override {
    if (s_ != nullptr) {
      s_->status.store(AUDIO_STREAM_FREE);
      for (int32_t& b : s_->buffId) {
        AudioStreamSysBufferUsedReturn(b);
        b = -1;
      }
    }
    AudioTest::TearDown();
  }
  // A slot in `status` reading from `outPos` with the reader at `inPos`; both rings patterned.
  void Slot(int channels, uint32_t status, uint32_t outPos, uint32_t inPos) {
    s_->channelCnt = channels;
    for (int c = 0; c < 2; ++c) {
      if (s_->buffId[c] < 0 && c < channels) s_->buffId[c] = AudioStreamSysBufferUnusedGet();
    }
    ASSERT_GE(s_->buffId[0], 0);
    s_->status.store(status);
    s_->outPos.store(outPos);
    s_->inPos.store(inPos);
    s_->dmaCacheFillSize = 0;
    s_->cachedAdpcmInfoCnt = 0;
    s_->adpcmInfoIn = s_->adpcmInfoOut = 0;
    s_->buffClearCnt = 2;
    s_->chunkLeftCnt.store(1);
    s_->loopCnt = 0;
    for (int c = 0; c < channels; ++c) {
      for (uint32_t i = 0; i < AUDIO_STREAM_RING_SIZE; ++i) Ring(c)[i] = Pattern(i, c);
    }
  }
  uint8_t* Ring(int c) { return mAudioStreamBuffArr[s_->buffId[c]].buffPtr; }
  uint8_t* Cache(int c) { return mAudioStreamBuffArr[s_->buffId[c]].dmaCachePtr; }
  // The marker and a decoder header whose first coefficient and predictor/scale tell it apart.
  void Marker(int c, uint32_t at, uint16_t coef0, uint8_t ps) {
    static const uint8_t kMarker[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                        'a',  'd',  'p',  'c',  'm',  'h',  'd',  'r'};
    uint8_t* r = Ring(c) + at;
    std::memcpy(r, kMarker, 16);
    std::memset(r + 16, 0, 48);
    r[16] = uint8_t(coef0 >> 8);
    r[17] = uint8_t(coef0);
    r[16 + 35] = ps;
  }
  bool RingIs(int c, uint32_t ringAt, const uint8_t* p, uint32_t n) {
    return std::memcmp(Ring(c) + ringAt, p, n) == 0;
  }
  AudioStreamStruct_* s_ = nullptr;
};

TEST_F(AudioStreamServiceTest, AMarkerIsTakenOnlyAtABlockBoundaryWithItsOffsetInTheCache) {
  for (int channels = 1; channels <= 2; ++channels) {
    SCOPED_TRACE(channels);
    Slot(channels, AUDIO_STREAM_STREAMING, 0x3800, 0x8000);
    for (int c = 0; c < channels; ++c) {
      Marker(c, 0x3C00, 0x7777, 0x77);  // inside a block: plain data
      Marker(c, 0x4000, uint16_t(0x1000 + c), uint8_t(0x20 + c));
    }
    EXPECT_EQ(AudioStreamSysAramDmaCacheFill(s_), 2048);
    EXPECT_EQ(s_->dmaCacheFillSize, 2048u);
    EXPECT_EQ(s_->outPos.load(), 0x4000u + 16 + 48);
    ASSERT_EQ(s_->cachedAdpcmInfoCnt, 1);
    const AudioStreamAdpcmInfo_& info = s_->cachedAdpcmInfoArr[0];
    EXPECT_EQ(info.byteOffset, 2048u);
    EXPECT_EQ(info.adpcmL.coef[0], 0x1000);
    EXPECT_EQ(info.adpcmL.pred_scale, 0x20);
    EXPECT_EQ(info.adpcmR.coef[0], channels == 2 ? 0x1001 : 0);
    EXPECT_EQ(info.adpcmR.pred_scale, channels == 2 ? 0x21 : 0);
    for (int c = 0; c < channels; ++c) EXPECT_TRUE(RingIs(c, 0x3800, Cache(c), 2048)) << c;
    // Filling goes on after the header, into the same cache.
    EXPECT_EQ(AudioStreamSysAramDmaCacheFill(s_), 2048);
    for (int c = 0; c < channels; ++c) EXPECT_TRUE(RingIs(c, 0x4040, Cache(c) + 2048, 2048)) << c;
    // The transfer places the context in the area's half and empties the cache.
    std::vector<uint8_t> sent(Cache(0), Cache(0) + AUDIO_STREAM_CACHE_SIZE);
    AudioStreamSysAramDataTransfer(s_, AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
    EXPECT_EQ(s_->adpcmInfoIn, 1u);
    EXPECT_EQ(s_->adpcmInfoRingArr[0].byteOffset, AUDIO_STREAM_CACHE_SIZE + 2048);
    EXPECT_EQ(s_->cachedAdpcmInfoCnt, 0);
    EXPECT_EQ(s_->dmaCacheFillSize, 0u);
    std::vector<uint8_t> area(AUDIO_STREAM_CACHE_SIZE);
    ARHostRead(mAudioStreamBuffArr[s_->buffId[0]].aramAddr + AUDIO_STREAM_CACHE_SIZE, area.data(),
               AUDIO_STREAM_CACHE_SIZE);
    EXPECT_EQ(area, sent);
    EXPECT_EQ(Cache(0)[0], 0);  // the completion cleared it
  }
}

// A transfer that does not complete in time is withdrawn and the cache refilled; its completion,
// should it still come, finds the request no longer posted and leaves the new data alone.
TEST_F(AudioStreamServiceTest, AWithdrawnTransferThatCompletesLateLeavesTheRefilledCache) {
  ARQHostModeSet(ARQ_HOST_HELD);
  Slot(1, AUDIO_STREAM_STREAMING, 0, 0x8000);
  ASSERT_EQ(AudioStreamSysAramDmaCacheFill(s_), int32_t(AUDIO_STREAM_CACHE_SIZE));
  AudioStreamSysAramDataTransfer(s_, 0, AUDIO_STREAM_CACHE_SIZE);
  AudioStreamBuff_& b = mAudioStreamBuffArr[s_->buffId[0]];
  EXPECT_EQ(ARQHostPendingQty(), 1);
  b.dmaProgressCnt.store(2);  // the last polls of the wait
  AudioStreamSysAramDataPrepare(s_);
  EXPECT_EQ(ARQHostPendingQty(), 0);
  EXPECT_EQ(b.dmaProgressCnt.load(), 0);
  ASSERT_EQ(s_->dmaCacheFillSize, AUDIO_STREAM_CACHE_SIZE);
  EXPECT_TRUE(RingIs(0, AUDIO_STREAM_CACHE_SIZE, Cache(0), AUDIO_STREAM_CACHE_SIZE));
  b.dmaData.callback(reinterpret_cast<uintptr_t>(&b.dmaData));  // late, from the queue's interrupt
  EXPECT_TRUE(RingIs(0, AUDIO_STREAM_CACHE_SIZE, Cache(0), AUDIO_STREAM_CACHE_SIZE));
  // A transfer still posted completes as usual: the cache is cleared for the next fill.
  AudioStreamSysAramDataTransfer(s_, AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
  EXPECT_EQ(ARQHostServe(), 1);
  EXPECT_EQ(b.dmaProgressCnt.load(), 0);
  EXPECT_EQ(Cache(0)[0], 0);
  ARQHostModeSet(ARQ_HOST_IMMEDIATE);
}

// 1024 bytes of data from `start`, then an end mark or the reader's position; what one
// preparation makes of it in each status.
TEST_F(AudioStreamServiceTest, EachStatusMeetsTheEndOfTheDataAndAnEmptyRingItsOwnWay) {
  constexpr uint32_t kRingEnd = AUDIO_STREAM_RING_SIZE;
  struct Case {
    const char* what;
    uint32_t status, start, inPos;
    bool endMark;
    uint32_t chunkLeft, loopCnt;
    uint32_t wantStatus, wantOut, wantFill, wantChunkLeft, wantLoopCnt;
  } cases[] = {
      {"streaming, end mark: the next block", 1, 0, 0x8000, true, 1, 0, 1, 0x4000 + 3072, 4096, 0, 0},
      {"streaming, empty: waits for the reader", 1, 0, 1024, false, 1, 0, 1, 1024, 1024, 1, 0},
      {"streaming, empty before an old lap's end mark: waits", 1, 0, 1024, true, 1, 0, 1, 1024, 1024, 1, 0},
      {"read, empty before an old lap's end mark: drains", 3, 0, 1024, true, 2, 0, 4, 1024, 1024, 2, 0},
      {"streaming, ring end: wraps", 1, kRingEnd - 1024, 0x8000, false, 1, 0, 1, 3072, 4096, 1, 0},
      {"resident for ever, end mark: again from 0", 2, 0, 0x8000, true, 0, 0, 2, 0, 4096, 0, 0},
      {"resident for ever, empty: again from 0", 2, 0, 1024, false, 0, 0, 2, 1024, 4096, 0, 0},
      {"resident, two passes, end mark", 2, 0, 0x8000, true, 0, 2, 4, 1024, 2048, 0, 0},
      {"resident, two passes, empty", 2, 0, 1024, false, 0, 2, 4, 1024, 2048, 0, 0},
      {"resident, ring end counts a pass", 2, kRingEnd - 1024, kRingEnd, false, 0, 2, 2, 3072, 4096, 0, 1},
      {"read, a chunk after this one", 3, 0, 0x8000, true, 2, 0, 3, 0x4000 + 3072, 4096, 1, 0},
      {"read, the last chunk ends", 3, 0, 0x8000, true, 1, 0, 4, 1024, 1024, 0, 0},
      {"read, empty: drains", 3, 0, 1024, false, 1, 0, 4, 1024, 1024, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot(1, c.status, c.start, c.inPos);
    s_->chunkLeftCnt.store(c.chunkLeft);
    s_->loopCnt = c.loopCnt;
    if (c.endMark) std::memset(Ring(0) + c.start + 1024, 0xFF, 8);
    AudioStreamSysAramDataPrepare(s_);
    EXPECT_EQ(s_->status.load(), c.wantStatus);
    EXPECT_EQ(s_->outPos.load(), c.wantOut);
    EXPECT_EQ(s_->dmaCacheFillSize, c.wantFill);
    EXPECT_EQ(s_->chunkLeftCnt.load(), c.wantChunkLeft);
    EXPECT_EQ(s_->loopCnt, c.wantLoopCnt);
    EXPECT_TRUE(RingIs(0, c.start, Cache(0), 1024));
  }
}

// A resident chunk of 20000 bytes with loop count 3: the halves carry it three times over, then
// exactly two halves of silence, and the stream asks to end.
TEST_F(AudioStreamServiceTest, AResidentChunkPlaysItsPassesThenTwoSilentHalves) {
  constexpr uint32_t kLen = 20000;
  Slot(1, AUDIO_STREAM_RESIDENT, 0, 2 * AUDIO_STREAM_BLOCK_SIZE);
  std::memset(Ring(0) + kLen, 0xFF, 2 * AUDIO_STREAM_BLOCK_SIZE - kLen);
  s_->loopCnt = 3;
  std::vector<uint8_t> played;
  int silentAfter = 0, halves = 0;
  while (halves < 40) {
    AudioStreamSysAramDataPrepare(s_);
    if (s_->status.load() == AUDIO_STREAM_EXIT) break;
    const uint8_t* cache = Cache(0);
    bool silent = true;
    for (uint32_t i = 0; i < AUDIO_STREAM_CACHE_SIZE; ++i) silent &= cache[i] == 0;
    if (silent) {
      ++silentAfter;
    } else {
      EXPECT_EQ(silentAfter, 0) << "data after silence";
      played.insert(played.end(), cache, cache + s_->dmaCacheFillSize);
      bool tailSilent = true;  // a last, partial half ends in the cleared cache's zeros
      for (uint32_t i = s_->dmaCacheFillSize; i < AUDIO_STREAM_CACHE_SIZE; ++i) tailSilent &= cache[i] == 0;
      EXPECT_TRUE(tailSilent) << halves;
    }
    AudioStreamSysAramDataTransfer(s_, (halves % 2) * AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
    ++halves;
  }
  EXPECT_EQ(s_->status.load(), AUDIO_STREAM_EXIT);
  EXPECT_EQ(silentAfter, 2);
  ASSERT_EQ(played.size(), 3 * kLen);
  for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(RingIs(0, 0, played.data() + pass * kLen, kLen)) << pass;
}

}  // namespace
