// Disc streams: index records, chains and plays, ids and pause reasons, the reader over the
// asynchronous file stand-in (resident chunks, loop counts, short last reads, a disc that is not
// ready, stereo splits), the service side's cache fill and context windows, and a chain played
// through the real mixer on the deterministic clock.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "Platform/Ai/Ai.h"
#include "Platform/Os/OsTime.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/WorldLocal.h"
#include "Tests/Source/Audio/AudioTestSupport.h"
#include "Tools/MbrWriter/MbrAudioSong.h"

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

// The engine's disc-error callback in small: the code the shell's disc-error latch looks at.
RwInt32 DiscError(RwInt32 code) {
  WorldMbrLoadErrorCodeSet(code);
  return 1;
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
    fs_ = RtGcnDVDFSystemInit(2, fileBuffer_, sizeof(fileBuffer_) / 2, nullptr, "DVD", DiscError);
    ASSERT_NE(fs_, nullptr);
    ASSERT_TRUE(RtFSManagerRegister(fs_));
    RtFSManagerSetDefaultFileSystem(fs_);
  }
  void TearDown() override {
    RtFsHostFaultsClear();
    WorldMbrLoadErrorCodeClear();
    ShellDiscErrorLatchRefresh();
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

// The index promises three blocks; the file holds one and 5000 bytes: the chunk ends where the
// file does, the rest of that block reads as end marks, and the member is named.
TEST_F(AudioStreamTest, AFileShorterThanItsIndexEndsTheChunkAtTheBytesRead) {
  const uint32_t held = AUDIO_STREAM_BLOCK_SIZE + 5000;
  Open({{1, 0, 0, 32000, 0, 3 * AUDIO_STREAM_BLOCK_SIZE}}, held);
  AudioStreamStruct_* s = Slot(VkeAudioStreamPlay(1, 1.0f, 0.0f));
  Refresh(20);
  EXPECT_EQ(s->status.load(), AUDIO_STREAM_RESIDENT);
  EXPECT_EQ(s->inPos.load(), 2 * AUDIO_STREAM_BLOCK_SIZE);
  uint32_t firstBad = held;
  for (uint32_t i = 0; i < held && firstBad == held; ++i)
    if (Ring(s)[i] != PatternByte(i)) firstBad = i;
  EXPECT_EQ(firstBad, held);
  uint32_t ff = 0;
  for (uint32_t i = held; i < 2 * AUDIO_STREAM_BLOCK_SIZE; ++i) ff += Ring(s)[i] == 0xFF;
  EXPECT_EQ(ff, 2 * AUDIO_STREAM_BLOCK_SIZE - held);
  std::string all;
  for (const std::string& e : gErrors) all += e;
  EXPECT_NE(all.find("0x0600"), std::string::npos) << all;
  EXPECT_NE(all.find("shorter than its index"), std::string::npos) << all;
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
  static const uint8_t kMarker[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                      'a',  'd',  'p',  'c',  'm',  'h',  'd',  'r'};
  std::vector<uint8_t> d(16 + 48 + 8 * size_t{frames}, 0x11);
  std::memcpy(d.data(), kMarker, sizeof(kMarker));
  std::fill(d.begin() + 16, d.begin() + 64, uint8_t{0});
  d[16 + 35] = shift;  // ps
  for (uint32_t f = 0; f < frames; ++f) d[64 + 8 * f] = shift;
  return d;
}

// Two chunks' data interleaved in 8-byte units, as a stereo chunk is stored.
std::vector<uint8_t> Interleave(const std::vector<uint8_t>& l, const std::vector<uint8_t>& r) {
  std::vector<uint8_t> d;
  for (size_t u = 0; u < l.size(); u += 8) {
    d.insert(d.end(), l.begin() + long(u), l.begin() + long(u + 8));
    d.insert(d.end(), r.begin() + long(u), r.begin() + long(u + 8));
  }
  return d;
}

// Frames the output renders as the clock moves: each one's mean left and right levels.
std::vector<double> gLevels, gLevelsR;
void Tap(const int16_t* stereo, int samples, void*) {
  double sum = 0, sumR = 0;
  for (int i = 0; i < samples; ++i) {
    sum += stereo[2 * i];
    sumR += stereo[2 * i + 1];
  }
  gLevels.push_back(sum / samples);
  gLevelsR.push_back(sumR / samples);
}

// The frame after `from` where the level leaves `level` (by 1 or more); size() for none.
size_t LevelChange(const std::vector<double>& x, size_t from, double level) {
  size_t i = from;
  while (i < x.size() && std::fabs(x[i] - level) < 1) ++i;
  return i;
}

size_t FirstSound(const std::vector<double>& x) {
  size_t i = 0;
  while (i < x.size() && x[i] == 0) ++i;
  return i;
}

// The transfers the queue serves: which area half, and whether it held nothing but zeros.
struct Transfer {
  uint32_t owner, dest;
  bool silent;
};
std::vector<Transfer> gTransfers;
void Watch(const ARQRequest* req, void*) {
  const auto* p = reinterpret_cast<const uint8_t*>(req->source);
  bool silent = true;
  for (uint32_t i = 0; i < req->length; ++i) silent &= p[i] == 0;
  gTransfers.push_back({req->owner, uint32_t(req->dest), silent});
}

class AudioStreamPlayTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    gLevels.clear();
    gLevelsR.clear();
    gTransfers.clear();
    AIHostFrameTapSet(Tap, nullptr);
    ARQHostServeWatchSet(Watch, nullptr);
  }
  void TearDown() override {
    ARQHostServeWatchSet(nullptr, nullptr);
    AIHostFrameTapSet(nullptr, nullptr);
    AudioStreamTest::TearDown();
  }
  // The chunks one after another in the stream file (guids 1, 2, ...), chained and played.
  int32_t ChainPlay(const std::vector<std::vector<uint8_t>>& datas, bool stereo, uint8_t loopCnt) {
    std::vector<uint8_t> file;
    std::vector<Chunk> chunks;
    for (const auto& d : datas) {
      chunks.push_back({uint32_t(chunks.size() + 1), uint8_t(stereo ? 1 : 0), loopCnt, 32000,
                        uint32_t(file.size()), uint32_t(d.size())});
      file.insert(file.end(), d.begin(), d.end());
    }
    disc_.files[RtFsMemoryName("gcn/0600.med")] = file;
    if (MemberBytesLoad(kIndex, IndexBytes(kIndex, chunks)) == 0) return -1;
    VkeAudioStreamActiveOpen(kIndex);
    VkeAudioStreamModuleRefresh();
    VkeAudioStreamChainListReset();
    for (const Chunk& c : chunks) VkeAudioStreamChainListAdd(c.guid);
    return VkeAudioStreamChainListPlay(1.0f, 0.0f);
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

// After the last data exactly two silent halves go to audio memory; the slot then asks to end and
// its thread frees it with its buffer, and nothing more is transferred.
TEST_F(AudioStreamPlayTest, AfterTheLastDataTwoSilentHalvesThenTheSlotIsFreed) {
  int32_t id = ChainPlay({AdpcmChunk(2040, 10), AdpcmChunk(2040, 11)}, false, 1);
  ASSERT_GT(id, 0);
  AudioStreamStruct_* s = Slot(id);
  const int32_t buff = s->buffId[0];
  std::vector<uint32_t> statuses;
  for (int i = 0; i < 800 && s->inUse.load() != 0; ++i) {
    Step();
    uint32_t st = s->status.load();
    if (statuses.empty() || statuses.back() != st) statuses.push_back(st);
  }
  EXPECT_EQ(statuses, (std::vector<uint32_t>{1, 3, 4, 5, 0}));
  EXPECT_EQ(s->inUse.load(), 0);
  EXPECT_EQ(s->buffId[0], -1);
  EXPECT_EQ(mAudioStreamBuffArr[buff].inUse.load(), 0);
  EXPECT_EQ(s->voicePtr.load(), nullptr);
  std::vector<bool> silent;
  for (const Transfer& t : gTransfers)
    if (t.owner == uint32_t(s->index)) silent.push_back(t.silent);
  size_t lastData = silent.size();
  while (lastData > 0 && silent[lastData - 1]) --lastData;
  ASSERT_GT(lastData, 0u);
  EXPECT_EQ(silent.size() - lastData, 2u);
  size_t transfers = gTransfers.size();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(gTransfers.size(), transfers);
}

// Left and right swap levels between the chunks: both channels change at the same frame, and
// both voices always play the same place of their areas.
TEST_F(AudioStreamPlayTest, AStereoChainKeepsBothChannelsAtTheSamePlace) {
  int32_t id = ChainPlay({Interleave(AdpcmChunk(2040, 10), AdpcmChunk(2040, 11)),
                          Interleave(AdpcmChunk(2040, 11), AdpcmChunk(2040, 10))},
                         true, 1);
  ASSERT_GT(id, 0);
  AudioStreamStruct_* s = Slot(id);
  const uint32_t areaL = 2 * mAudioStreamBuffArr[s->buffId[0]].aramAddr;
  const uint32_t areaR = 2 * mAudioStreamBuffArr[s->buffId[1]].aramAddr;
  int apart = 0, polls = 0;
  for (int i = 0; i < 800 && VkeAudioStreamValidChk(id); ++i) {
    Step();
    AudioVoice_* v = s->voicePtr.load();
    if (v == nullptr || v->voiceRPtr == nullptr) continue;
    if (v->voiceLPtr->pb.state != AX_PB_STATE_RUN) continue;
    ++polls;
    apart += MixerAddr(v->voiceLPtr) - areaL != MixerAddr(v->voiceRPtr) - areaR;
  }
  EXPECT_GT(polls, 300);
  EXPECT_EQ(apart, 0);
  size_t first = FirstSound(gLevels);
  ASSERT_LT(first + 5, gLevels.size());
  EXPECT_EQ(FirstSound(gLevelsR), first);
  double lowL = gLevels[first + 5], highR = gLevelsR[first + 5];
  size_t atL = LevelChange(gLevels, first + 1, lowL), atR = LevelChange(gLevelsR, first + 1, highR);
  EXPECT_EQ(atL, atR);
  EXPECT_NEAR(double(atL - first), 178.5, 2.0);
  ASSERT_LT(atL + 2, gLevels.size());
  EXPECT_NEAR(gLevels[atL + 2] / lowL, 2.0, 0.01);
  EXPECT_NEAR(highR / gLevelsR[atL + 2], 2.0, 0.01);
  size_t endL = LevelChange(gLevels, atL + 2, gLevels[atL + 2]);
  size_t endR = LevelChange(gLevelsR, atL + 2, gLevelsR[atL + 2]);
  EXPECT_EQ(endL, endR);
  EXPECT_NEAR(double(endL - atL), 178.5, 2.0);
}

// One chunk that fits the ring, loop count 3: three passes from memory without a gap, no read
// once it is resident, then silence.
TEST_F(AudioStreamPlayTest, AResidentChunkLoopsThreeTimesWithNoMoreReads) {
  int32_t id = ChainPlay({AdpcmChunk(2040, 10)}, false, 3);
  ASSERT_GT(id, 0);
  AudioStreamStruct_* s = Slot(id);
  bool resident = false;
  int readsAfter = 0;
  for (int i = 0; i < 800 && VkeAudioStreamValidChk(id); ++i) {
    Step();
    resident |= s->status.load() == AUDIO_STREAM_RESIDENT;
    if (resident) readsAfter += mAudioStreamIsFilling >= 0 || mAudioStreamBuffState != 0;
  }
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(resident);
  EXPECT_EQ(readsAfter, 0);
  size_t first = FirstSound(gLevels);
  ASSERT_LT(first + 5, gLevels.size());
  size_t end = LevelChange(gLevels, first + 1, gLevels[first + 5]);
  EXPECT_NEAR(double(end - first), 3 * 178.5, 3.0);
  for (size_t i = end + 2; i < gLevels.size(); ++i) EXPECT_EQ(gLevels[i], 0) << i;  // the filter's tail aside
}

// A chunk whose frames use predictor 1 ({2048, 0}: each sample adds its step to the last): its
// samples rise only under its own decoder context, and stay flat under a zero one.
std::vector<uint8_t> RampChunk(uint32_t frames) {
  std::vector<uint8_t> d = AdpcmChunk(frames, 0x10);
  d[16 + 4] = 0x08;  // coefficient 2: 2048
  return d;
}

// The mixer takes the voice while the second chunk's context waits in audio memory: a new voice
// goes on from the ring's read position, under that chunk's context at once (its frames follow
// the data the old voice never played).
TEST_F(AudioStreamPlayTest, AVoiceTakenByTheMixerIsReplacedAndGoesOnFromTheReadPosition) {
  int32_t id = ChainPlay({AdpcmChunk(2040, 10), RampChunk(2040)}, false, 1);
  ASSERT_GT(id, 0);
  AudioStreamStruct_* s = Slot(id);
  int i = 0;
  while (i < 400 && !(s->adpcmInfoOut != s->adpcmInfoIn && s->outPos.load() > AUDIO_STREAM_BLOCK_SIZE)) {
    Step();
    ++i;
  }
  ASSERT_LT(i, 400);
  AudioVoice_* old = s->voicePtr.load();
  ASSERT_NE(old, nullptr);
  AXHostVoiceDrop(old->voiceLPtr);
  EXPECT_EQ(s->voicePtr.load(), nullptr);  // its callback let go of it at once
  size_t dropped = gLevels.size();
  Step();
  Step();
  AudioVoice_* v = s->voicePtr.load();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->voiceLPtr->pb.adpcm.coef[2], 2048);
  for (int k = 0; k < 400 && VkeAudioStreamValidChk(id); ++k) Step();
  size_t resumed = dropped;
  while (resumed < gLevels.size() && gLevels[resumed] == 0) ++resumed;
  ASSERT_LT(resumed + 20, gLevels.size());
  EXPECT_LT(resumed - dropped, 4u);
  for (size_t f = resumed + 2; f < resumed + 20; ++f) EXPECT_GT(gLevels[f], gLevels[f - 1] + 1) << f;
}

// A read error injected through the disc-fault control file while the stream reads: the shell's
// disc-error latch holds the stream (its voice keeps its place, nothing is transferred) while the
// song plays on; once the fault is gone the read completes and the stream goes on from there.
TEST_F(AudioStreamPlayTest, ADiscErrorHoldsTheStreamWhileTheSongPlaysOn) {
  MbrSongIo song;
  song.guid = 0x640;
  song.usedChannel[0] = 1;
  MbrSongSample tone;
  tone.playMode = 1;
  tone.samples.assign(4000, 0x3000);
  song.instruments.push_back({{tone}});
  song.batches = {{0, {MbrSongNoteOn(0, 60, 100)}}, {100000, {MbrSongNoteOff(0, 60)}}};
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrSongRecord(m, song);
  ASSERT_NE(MemberBytesLoad(song.guid, m.Bytes()), 0u);
  const std::string faults = "/tmp/vk_stream_faults_" + std::to_string(getpid()) + ".txt";
  std::remove(faults.c_str());
  RtFsHostControlFileSet(faults.c_str());
  std::vector<uint8_t> three = AdpcmChunk(3 * AUDIO_STREAM_BLOCK_SIZE / 8 - 8, 10);
  int32_t id = ChainPlay({three}, false, 1);
  ASSERT_GT(id, 0);
  VkeAudioSongPlay(0, song.guid);
  AudioStreamStruct_* s = Slot(id);
  AudioVoice_* v = s->voicePtr.load();
  ASSERT_NE(v, nullptr);
  int played = 0;  // frames in which the stream's voice moved on
  auto addr = [&] { return s->voicePtr.load() == v ? MixerAddr(v->voiceLPtr) : 0; };
  auto frame = [&] {
    uint32_t at = addr();
    VkeAudioStreamModuleRefresh();
    WorldLoadErrorRefresh();
    ShellDiscErrorLatchRefresh();
    OSHostTimeAdvance(OSMicrosecondsToTicks(5000));
    played += addr() != 0 && addr() != at;
  };
  frame();
  frame();
  ASSERT_LT(s->inPos.load(), 3 * AUDIO_STREAM_BLOCK_SIZE);  // blocks are still to be read
  std::FILE* f = std::fopen(faults.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("error 6\n", f);
  std::fclose(f);
  frame();
  ASSERT_NE(s->pauseFlag.load(), 0u);
  AudioVoice_* note = mSongPlayerArr[0].channel[0].notesPtrArr[60]->voicePtr;
  ASSERT_NE(note, nullptr);
  frame();
  uint32_t heldAt = MixerAddr(v->voiceLPtr), noteAt = MixerAddr(note->voiceLPtr), heldIn = s->inPos.load();
  size_t transfers = gTransfers.size();
  for (int k = 0; k < 40; ++k) frame();
  EXPECT_EQ(MixerAddr(v->voiceLPtr), heldAt);
  EXPECT_EQ(gTransfers.size(), transfers);
  EXPECT_EQ(s->inPos.load(), heldIn);
  EXPECT_EQ(note->voiceLPtr->pb.state, AX_PB_STATE_RUN);
  EXPECT_NE(MixerAddr(note->voiceLPtr), noteAt);
  std::remove(faults.c_str());
  for (int k = 0; k < 5; ++k) frame();
  EXPECT_EQ(s->pauseFlag.load(), 0u);
  EXPECT_EQ(s->voicePtr.load(), v);
  EXPECT_NE(s->inPos.load(), heldIn);
  uint32_t moved = (MixerAddr(v->voiceLPtr) + 0x4000 - heldAt) % 0x4000;
  EXPECT_GT(moved, 0u);
  EXPECT_LT(moved, 5 * 160 * 16 / 14 + 32u);  // at most five frames on from where it stood
  for (int k = 0; k < 800 && VkeAudioStreamValidChk(id); ++k) frame();
  // 6136 frames of 14 samples: 537 mixer frames of 160, none of them lost to the hold (and a
  // few of the silence that ends it).
  EXPECT_GE(played, 537);
  EXPECT_LE(played, 545);
  RtFsHostControlFileSet(nullptr);
}

}  // namespace
