// Disc streams: index records, chains and plays, ids and pause reasons, the reader over the
// asynchronous file stand-in (resident chunks, loop counts, short last reads, a disc that is not
// ready, stereo splits), the service side's cache fill and context windows, and a chain played
// through the real mixer on the deterministic clock.
#include <cmath>
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "Platform/Ai/Ai.h"
#include "Platform/Os/OsTime.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

constexpr uint32_t kIndex = 0x600;

struct Chunk {
  uint32_t guid;
  uint8_t flags, loopCnt;
  uint16_t rate;
  uint32_t offset, length;
};

MbrData IndexBytes(uint32_t guid, const std::vector<Chunk>& chunks, int32_t storedCnt = -1) {
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrBytes& b = MbrAudioRecord(m, kMbrAudioStream, guid, -1);
  b.S32(storedCnt >= 0 ? storedCnt : int32_t(chunks.size()));
  for (const Chunk& c : chunks)
    b.U32(c.guid).U8(c.flags).U8(c.loopCnt).U16(c.rate).U32(c.offset).U32(c.length);
  return m.Bytes();
}

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

// A byte pattern that tells every 8-byte unit apart and never reads as a marker or an end mark.
uint8_t PatternByte(uint32_t at) {
  return uint8_t((at / 8) * 7 + at % 8 + 1) & 0x7F;
}

class AudioStreamTest : public AudioOpenTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    AudioAramRangeInit(kWaveAram, kWaveAram + 0x100000);
    VkeAudioEngineInit();
    gErrors.clear();
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
    RtFsHostFaultsClear();
    RtFsHostMemoryDiscSet(&disc_);
    ASSERT_TRUE(RtFSManagerOpen(1));
    fs_ = RtGcnDVDFSystemInit(2, fileBuffer_, sizeof(fileBuffer_) / 2, nullptr, "DVD", nullptr);
    ASSERT_NE(fs_, nullptr);
    ASSERT_TRUE(RtFSManagerRegister(fs_));
    RtFSManagerSetDefaultFileSystem(fs_);
  }
  void TearDown() override {
    RtFsHostFaultsClear();
    VkeAudioEngineClose();  // the service threads end while the clock moves
    RtFSManagerClose();
    RtFsHostMemoryDiscSet(nullptr);
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    AudioTest::TearDown();
  }
  // The stream file: `bytes` of the pattern.
  void File(uint32_t guid, uint32_t bytes) {
    char name[16];
    std::snprintf(name, sizeof(name), "gcn/%04x.med", guid);
    std::vector<uint8_t>& f = disc_.files[RtFsMemoryName(name)];
    f.resize(bytes);
    for (uint32_t i = 0; i < bytes; ++i) f[i] = PatternByte(i);
  }
  void Open(const std::vector<Chunk>& chunks, uint32_t fileBytes) {
    ASSERT_NE(MemberBytesLoad(kIndex, IndexBytes(kIndex, chunks)), 0u);
    File(kIndex, fileBytes);
    VkeAudioStreamActiveOpen(kIndex);
    VkeAudioStreamModuleRefresh();
    ASSERT_EQ(mActiveStreamPtr, &AudioGet(kIndex)->type.streamRec);
  }
  AudioStreamStruct_* Slot(int32_t id) { return &mAudioStreamArr[(id >> 16) - 1]; }
  uint8_t* Ring(AudioStreamStruct_* s, int c = 0) { return mAudioStreamBuffArr[s->buffId[c]].buffPtr; }
  void Refresh(int n) {
    for (int i = 0; i < n; ++i) VkeAudioStreamModuleRefresh();
  }
  RtFsMemoryDisc disc_;
  RtFileSystem* fs_ = nullptr;
  RwUInt8 fileBuffer_[2 * 4096];
  VkLogSink savedSink_ = nullptr;
};

TEST_F(AudioStreamTest, IndexRecordsLoadAndBadOnesFail) {
  EXPECT_EQ(MemberBytesLoad(0x601, IndexBytes(0x601, {})), 5u + 1 + 9 + 4);
  EXPECT_EQ(AudioGet(0x601)->type.streamRec.chunkCnt, 0);
  VkeAudioStreamActiveOpen(0x601);  // no chunks: nothing to open
  EXPECT_EQ(mFilePtr, nullptr);
  ASSERT_EQ(MemberBytesLoad(0x602, IndexBytes(0x602, {{7, 0, 0, 32000, 0, 100}, {8, 1, 0, 32000, 0, 100}})),
            5u + 1 + 9 + 4 + 32);
  const AudioStreamRec_& s = AudioGet(0x602)->type.streamRec;
  EXPECT_EQ(s.chunkInfoArr[0].length, 96u);  // whole 8-byte units
  EXPECT_EQ(s.chunkInfoArr[1].length, 96u);  // whole 16-byte units
  EXPECT_EQ(s.chunkInfoArr[1].flags, 1);
  EXPECT_FALSE(gErrors.empty());
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(MemberBytesLoad(0x603, IndexBytes(0x603, {{7, 0, 0, 32000, 0, 96}}, 2)), 0u);
  EXPECT_EQ(AudioGet(0x603), nullptr);
}

TEST_F(AudioStreamTest, ChainsKeepMatchingChunksAndPlaysTakeFreeSlots) {
  std::vector<Chunk> chunks;
  for (uint32_t i = 0; i < 20; ++i) chunks.push_back({100 + i, 0, 0, 32000, 0, 8192});
  chunks.push_back({200, 1, 0, 32000, 0, 8192});  // stereo
  chunks.push_back({201, 0, 0, 22050, 0, 8192});  // another rate
  Open(chunks, 8192);
  VkeAudioStreamChainListAdd(100);
  VkeAudioStreamChainListAdd(200);
  VkeAudioStreamChainListAdd(201);
  VkeAudioStreamChainListAdd(999);
  for (uint32_t i = 1; i < 20; ++i) VkeAudioStreamChainListAdd(100 + i);
  int32_t id = VkeAudioStreamChainListPlay(1.0f, 0.0f);
  ASSERT_EQ(id, (1 << 16) | 1);
  AudioStreamStruct_* s = Slot(id);
  EXPECT_EQ(s->chainCnt, 16);
  EXPECT_EQ(s->chainArr[1], 1);  // the stereo and other-rate chunks were left out
  EXPECT_EQ(s->chainArr[15], 15);
  EXPECT_EQ(s->volume, 127);
  EXPECT_FLOAT_EQ(s->pitch, 1.0f);
  EXPECT_TRUE(VkeAudioStreamValidChk(id));
  EXPECT_FALSE(VkeAudioStreamValidChk(id + 1));
  int32_t ids[3];
  for (int32_t& other : ids) other = VkeAudioStreamPlay(101, 0.5f, 1.0f);
  EXPECT_EQ(ids[2], (4 << 16) | 1);
  EXPECT_FLOAT_EQ(Slot(ids[0])->pitch, 2.0f);
  EXPECT_EQ(VkeAudioStreamPlay(101, 1.0f, -1.0f), -1);  // a fifth
  VkeAudioStreamStop(id);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_EXIT);
}

TEST_F(AudioStreamTest, PauseReasonsHoldTheStreamUntilBothClear) {
  Open({{1, 0, 0, 32000, 0, 8192}}, 8192);
  int32_t id = VkeAudioStreamPlay(1, 1.0f, 0.0f);
  AudioStreamStruct_* s = Slot(id);
  AudioVoice_* v = s->voicePtr.load();
  ASSERT_NE(v, nullptr);  // the service thread took its voice at the play
  auto ratio = [v] { return (uint32_t{v->voiceLPtr->pb.src.ratioHi} << 16) | v->voiceLPtr->pb.src.ratioLo; };
  EXPECT_EQ(ratio(), 0x10000u);
  VkiAudioAllHalt();
  VkeAudioStreamPause(id);
  EXPECT_EQ(s->pauseFlag.load(), 3u);
  EXPECT_EQ(ratio(), 0u);
  VkeAudioStreamResume(id);
  EXPECT_EQ(ratio(), 0u);  // the halt still holds it
  VkiAudioAllResume();
  EXPECT_EQ(s->pauseFlag.load(), 0u);
  EXPECT_EQ(ratio(), 0x10000u);
  VkeAudioStreamAllPause();
  EXPECT_EQ(s->pauseFlag.load(), 1u);
  VkeAudioStreamAllResume();
  VkeAudioStreamVolumeSet(id, 0.5f);
  EXPECT_EQ(s->volume, 63);
  VkeAudioStreamAllStop();
  EXPECT_FALSE(AudioStreamStatusActive(s->status.load()));
}

TEST_F(AudioStreamTest, UnloadingTheActiveIndexClosesItFirst) {
  Open({{1, 0, 0, 32000, 0, 8192}}, 8192);
  int32_t id = VkeAudioStreamPlay(1, 1.0f, 0.0f);
  VkiWorldMbrUnload(kIndex);
  EXPECT_EQ(mActiveStreamPtr, nullptr);
  EXPECT_EQ(mFilePtr, nullptr);
  EXPECT_EQ(Slot(id)->status.load(), AUDIO_STREAM_EXIT);
  VkeAudioStreamChainListAdd(1);
  EXPECT_EQ(VkeAudioStreamChainListPlay(1.0f, 0.0f), -1);
  Refresh(3);
}

// The reader alone: the service thread waits for its first 4 KB and never gets the clock to run.
TEST_F(AudioStreamTest, AChunkThatFitsTheRingBecomesResidentAndIsReadOnce) {
  Open({{1, 0, 0, 32000, 0, 100 * 1024}}, 100 * 1024);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  Refresh(40);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_RESIDENT);
  EXPECT_EQ(s->inPos.load(), 7 * AUDIO_STREAM_BLOCK_SIZE);
  EXPECT_EQ(mAudioStreamIsFilling, -1);
  uint8_t* ring = Ring(s);
  EXPECT_EQ(ring[100 * 1024 - 1], PatternByte(100 * 1024 - 1));
  EXPECT_EQ(ring[100 * 1024], 0xFF);
  EXPECT_EQ(ring[7 * AUDIO_STREAM_BLOCK_SIZE - 1], 0xFF);
  s->outPos.store(0x100);  // nothing more is read however much room there is
  Refresh(20);
  EXPECT_EQ(s->inPos.load(), 7 * AUDIO_STREAM_BLOCK_SIZE);
}

TEST_F(AudioStreamTest, ALongChunkIsReadAsOftenAsItsLoopCountThenEnds) {
  const uint32_t len = 300 * 1024;
  Open({{1, 0, 2, 32000, 0, len}}, len);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  uint64_t readBytes = 0;
  uint32_t lastIn = 0;
  for (int i = 0; i < 400 && s->status.load() == AUDIO_STREAM_STREAMING; ++i) {
    s->outPos.store(s->inPos.load() % AUDIO_STREAM_RING_SIZE);  // the consumer keeps up
    VkeAudioStreamModuleRefresh();
    uint32_t in = s->inPos.load();
    if (in != lastIn) readBytes += AUDIO_STREAM_BLOCK_SIZE;
    lastIn = in;
  }
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_READ_DONE);
  EXPECT_EQ(readBytes, 2u * 19 * AUDIO_STREAM_BLOCK_SIZE);  // 300 KB is 18.75 blocks: 19 a pass
  EXPECT_EQ(s->loopCnt, 0u);
}

TEST_F(AudioStreamTest, AShortLastReadIsFollowedByEndMarksAndANotReadyDiscIsWaitedFor) {
  const uint32_t len = AUDIO_STREAM_BLOCK_SIZE + 10000;
  Open({{1, 0, 0, 32000, 64, len}}, 64 + len);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  RtFsHostStatusSet(RTFS_STATUS_DOOROPEN);
  Refresh(5);
  EXPECT_EQ(mAudioStreamBuffState, 6u);  // the seek waits
  RtFsHostStatusSet(0);
  Refresh(2);  // the seek, then the first block's read
  RtFsHostStatusSet(RTFS_STATUS_DOOROPEN);
  Refresh(5);
  EXPECT_EQ(mAudioStreamBuffState, 5u);  // the second read waits
  EXPECT_EQ(s->inPos.load(), AUDIO_STREAM_BLOCK_SIZE);
  RtFsHostStatusSet(0);
  Refresh(20);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_RESIDENT);
  uint8_t* ring = Ring(s);
  uint32_t firstBad = len;
  for (uint32_t i = 0; i < len && firstBad == len; ++i)
    if (ring[i] != PatternByte(64 + i)) firstBad = i;
  EXPECT_EQ(firstBad, len);
  uint32_t ff = 0;
  for (uint32_t i = len; i < 2 * AUDIO_STREAM_BLOCK_SIZE; ++i) ff += ring[i] == 0xFF;
  EXPECT_EQ(ff, 6384u);
}

// Reads that meet a disc error are tried again at later refreshes until they read in full; the
// reader goes on where it stopped and the ring holds the file as it is.
TEST_F(AudioStreamTest, ReadsThatMeetADiscErrorAreRetriedUntilTheyReadInFull) {
  const uint32_t len = 3 * AUDIO_STREAM_BLOCK_SIZE;
  Open({{1, 0, 0, 32000, 0, len}}, len);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  Refresh(2);  // the seek and the first read
  RtFsHostReadErrorSet(6, 4);
  Refresh(6);
  EXPECT_EQ(s->inPos.load() % AUDIO_STREAM_BLOCK_SIZE, 0u);
  Refresh(20);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_RESIDENT);
  uint32_t firstBad = len;
  for (uint32_t i = 0; i < len && firstBad == len; ++i)
    if (Ring(s)[i] != PatternByte(i)) firstBad = i;
  EXPECT_EQ(firstBad, len);
}

TEST_F(AudioStreamTest, AStereoReadSplitsEightByteUnitsBetweenTheRings) {
  Open({{1, 1, 0, 32000, 0, 32768}}, 32768);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  Refresh(10);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_RESIDENT);
  uint8_t* l = Ring(s, 0);
  uint8_t* r = Ring(s, 1);
  bool same = true;
  for (uint32_t u = 0; u < 2048; ++u) {
    for (uint32_t b = 0; b < 8; ++b) {
      same &= l[u * 8 + b] == PatternByte(u * 16 + b);
      same &= r[u * 8 + b] == PatternByte(u * 16 + 8 + b);
    }
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(s->inPos.load(), AUDIO_STREAM_BLOCK_SIZE);
}

TEST(AudioStreamWindow, ContextsFallDueInTheStretchPlayedSinceThePreviousPoll) {
  struct Case {
    uint32_t offset, p, prev;
    bool due;
  } cases[] = {
      {0, 100, 0, true},      {100, 100, 0, false}, {50, 100, 50, true},   {49, 100, 50, false},
      {8000, 10, 7000, true}, {5, 10, 7000, true},  {10, 10, 7000, false}, {6999, 10, 7000, false},
      {300, 300, 300, false}, {0, 300, 300, false},  // paused: nothing is due
  };
  for (const Case& c : cases)
    EXPECT_EQ(AudioStreamSysInfoDue(c.offset, c.p, c.prev), c.due) << c.offset << " " << c.p << " " << c.prev;
}

}  // namespace

namespace {

// A chunk's data: the marker, a header of zero coefficients (each sample decodes to its nibble
// shifted by the frame's scale), then frames of nibble 1 at `shift`.
std::vector<uint8_t> AdpcmChunk(uint32_t frames, uint8_t shift) {
  std::vector<uint8_t> d = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                            'a',  'd',  'p',  'c',  'm',  'h',  'd',  'r'};
  d.resize(16 + 48, 0);
  d[16 + 35] = shift;  // ps
  for (uint32_t f = 0; f < frames; ++f) {
    d.push_back(shift);
    for (int i = 0; i < 7; ++i) d.push_back(0x11);
  }
  return d;
}

// Frames the output renders as the clock moves: each one's mean left level.
std::vector<double> gLevels;
void Tap(const int16_t* stereo, int samples, void*) {
  double sum = 0;
  for (int i = 0; i < samples; ++i) sum += stereo[2 * i];
  gLevels.push_back(sum / samples);
}

class AudioStreamPlayTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    gLevels.clear();
    AIHostFrameTapSet(Tap, nullptr);
  }
  void TearDown() override {
    AIHostFrameTapSet(nullptr, nullptr);
    AudioStreamTest::TearDown();
  }
  // One 5-ms step: the disc side, then the clock (the service threads' polls and one frame).
  void Step() {
    VkeAudioStreamModuleRefresh();
    OSHostTimeAdvance(OSMicrosecondsToTicks(5000));
  }
};

TEST_F(AudioStreamPlayTest, TwoChunksWithTheirOwnContextsPlayBackToBackWithoutAGap) {
  std::vector<uint8_t> a = AdpcmChunk(2040, 10), b = AdpcmChunk(2040, 11);
  ASSERT_EQ(a.size(), AUDIO_STREAM_BLOCK_SIZE);
  std::vector<uint8_t> file = a;
  file.insert(file.end(), b.begin(), b.end());
  disc_.files[RtFsMemoryName("gcn/0600.med")] = file;
  ASSERT_NE(
      MemberBytesLoad(kIndex, IndexBytes(kIndex, {{1, 0, 1, 32000, 0, uint32_t(a.size())},
                                                  {2, 0, 1, 32000, uint32_t(a.size()), uint32_t(b.size())}})),
      0u);
  VkeAudioStreamActiveOpen(kIndex);
  VkeAudioStreamModuleRefresh();
  VkeAudioStreamChainListAdd(1);
  VkeAudioStreamChainListAdd(2);
  int32_t id = VkeAudioStreamChainListPlay(1.0f, 0.0f);
  ASSERT_GT(id, 0);
  for (int i = 0; i < 600 && VkeAudioStreamValidChk(id); ++i) Step();
  for (int i = 0; i < 10; ++i) Step();
  const std::vector<double> levels = gLevels;
  size_t first = 0;
  while (first < levels.size() && levels[first] == 0) ++first;
  ASSERT_LT(first, levels.size());
  double low = levels[first + 5];
  size_t at = first + 1;  // the first frame ramps in
  while (at < levels.size() && std::fabs(levels[at] - low) < 1) ++at;
  ASSERT_LT(at, levels.size());
  size_t high = at + 2;
  EXPECT_NEAR(levels[high] / low, 2.0, 0.01);
  // 28560 samples of each chunk: 178.5 frames; a frame may mix the two.
  EXPECT_NEAR(double(at - first), 178.5, 2.0);
  size_t end = high;
  while (end < levels.size() && std::fabs(levels[end] - levels[high]) < 1) ++end;
  EXPECT_NEAR(double(end - at), 178.5, 2.0);
  for (size_t i = end + 1; i < levels.size(); ++i) EXPECT_EQ(levels[i], 0) << i;
}

}  // namespace
