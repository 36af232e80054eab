// Songs and disc streams, the work of one call on each hot path, with the C allocator's calls and
// the engine heap's live blocks counted across the timed loop (both must stay 0 per call):
// - one sequencer tick of a song keeping 4 channels busy (8 note events, a volume change and a
//   bend every tick, a loop jump every 64 ticks), the mixer frame of that tick outside the timing;
// - one reader refresh of a stream chunk much larger than the ring, the consumer keeping up (a
//   16-KB read every other refresh, copied into the ring and issued again); the disc side may
//   refill at most one 16-KB block per call;
// - one half of the service loop over a resident ring: fill and prepare 4 KB (7168 samples, 224
//   ms of a 32-kHz stream), its transfer to audio memory and the context walk. The thread has 5 ms
//   between polls and a whole half's playing time to do this.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Ar/Ar.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Ax/Ax.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Audio/Audio.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Shell/ShellMemLocal.h"
#include "Source/World/World.h"
#include "Tests/Source/Audio/AudioBenchMalloc.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrAudio.h"
#include "Tools/MbrWriter/MbrAudioSong.h"

namespace {

constexpr uint32_t kAram = 0xC00000;

uint32_t HeapLive() {
  return shellMemPoolHdrPtr != nullptr ? shellMemPoolHdrPtr->allocatedQty : 0;
}

// Counts across the timed loop, reported per call.
struct AllocWatch {
  long calls = AudioBenchAllocCalls();
  uint32_t live = HeapLive();
  void Report(benchmark::State& state) {
    long after = AudioBenchAllocCalls();
    void* volatile probe = std::malloc(16);
    std::free(probe);
    if (AudioBenchAllocCalls() == after) {
      state.SkipWithError("the C allocator is not counted in this build");
      return;
    }
    double n = double(state.iterations());
    state.counters["allocs/call"] = double(after - calls) / n;
    state.counters["heapBlocks+"] = double(HeapLive()) - double(live);
  }
};

class Engine {
 public:
  Engine() {
    VkiWorldMbrDestroyAll();
    ARQHostModeSet(ARQ_HOST_IMMEDIATE);
    VkiAudioModuleBoot();
    AudioAramRangeInit(kAram, kAram + 0x100000);
    VkeAudioEngineInit();
  }
  ~Engine() {
    VkeAudioEngineClose();
    VkiWorldMbrDestroyAll();
    VkiAudioModuleQuit();
    ARQHostModeSet(ARQ_HOST_AT_TICK);
  }
};

void BM_SongSequencerTick(benchmark::State& state) {
  Engine engine;
  MbrSongIo io;
  io.guid = 0x640;
  for (int c = 0; c < 4; ++c) io.usedChannel[c] = 1;
  MbrSongSample tone;
  tone.playMode = 1;
  tone.samples.assign(2000, 0x2000);
  io.instruments.push_back({{tone}});
  for (uint32_t t = 0; t < 64; ++t) {
    MbrSongBatch b;
    b.tickTime = t;
    for (uint8_t c = 0; c < 4; ++c) {
      b.events.push_back(MbrSongNoteOff(c, uint8_t(40 + (t + 63) % 64 / 4 + c)));
      b.events.push_back(MbrSongNoteOn(c, uint8_t(40 + t / 4 + c), 100));
    }
    b.events.push_back(MbrSongControl(0, 7, uint8_t(64 + t)));
    b.events.push_back(MbrSongBend(1, uint16_t(0x1000 + t * 64)));
    if (t == 63) b.events.push_back(MbrSongControl(0, 104, 0));
    io.batches.push_back(b);
  }
  io.loopPoints = {{0, {MbrSongControl(0, 7, 100)}, 1}};
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrSongRecord(m, io);
  if (MemberBytesLoad(io.guid, m.Bytes()) == 0) {
    state.SkipWithError("the song did not load");
    return;
  }
  VkeAudioSongPlay(0, io.guid);
  AudioSongPlayerRec_* p = &mSongPlayerArr[0];
  std::vector<int16_t> out(2 * AX_FRAME_SAMPLES);
  for (int i = 0; i < 200; ++i) {  // to the steady state: every channel sounding, loops taken
    AudioSongSysSequencer(&p->sequencerAlarm, nullptr);
    AXHostFrameRender(out.data());
  }
  AllocWatch watch;
  for (auto _ : state) {
    AudioSongSysSequencer(&p->sequencerAlarm, nullptr);
    state.PauseTiming();
    AXHostFrameRender(out.data());
    state.ResumeTiming();
  }
  watch.Report(state);
  if (p->songPtr == nullptr || p->curEventBatchPtr == nullptr) state.SkipWithError("the song stopped");
  VkeAudioSongStop(0);
}
BENCHMARK(BM_SongSequencerTick);

class StreamDisc {
 public:
  StreamDisc() {
    RtFsHostFaultsClear();
    RtFsHostMemoryDiscSet(&disc_);
    RtFSManagerOpen(1);
    fs_ = RtGcnDVDFSystemInit(2, buffer_, sizeof(buffer_) / 2, nullptr, "DVD", nullptr);
    RtFSManagerRegister(fs_);
    RtFSManagerSetDefaultFileSystem(fs_);
  }
  ~StreamDisc() {
    RtFSManagerClose();
    RtFsHostMemoryDiscSet(nullptr);
  }
  RtFsMemoryDisc disc_;

 private:
  RtFileSystem* fs_ = nullptr;
  RwUInt8 buffer_[2 * 4096];
};

void BM_StreamReaderRefresh(benchmark::State& state) {
  Engine engine;
  StreamDisc disc;
  constexpr uint32_t kLen = 1024 * 1024;
  std::vector<uint8_t>& file = disc.disc_.files[RtFsMemoryName("gcn/0600.med")];
  file.resize(kLen);
  for (uint32_t i = 0; i < kLen; ++i) file[i] = uint8_t(i * 7 % 127 + 1);
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrBytes& b = MbrAudioRecord(m, kMbrAudioStream, 0x600, -1);
  b.S32(1).U32(1).U8(0).U8(0).U16(32000).U32(0).U32(kLen);
  if (MemberBytesLoad(0x600, m.Bytes()) == 0) {
    state.SkipWithError("the index did not load");
    return;
  }
  VkeAudioStreamActiveOpen(0x600);
  VkeAudioStreamModuleRefresh();
  int32_t id = VkeAudioStreamPlay(1, 1.0f, 0.0f);
  if (id < 0) {
    state.SkipWithError("no play");
    return;
  }
  AudioStreamStruct_* s = &mAudioStreamArr[(id >> 16) - 1];
  // The service thread sleeps on the clock, which stands still here: the benchmark consumes.
  for (int i = 0; i < 64; ++i) {
    s->outPos.store(s->inPos.load() % AUDIO_STREAM_RING_SIZE);
    VkeAudioStreamModuleRefresh();
  }
  uint32_t blocks = 0;
  AllocWatch watch;
  for (auto _ : state) {
    uint32_t in = s->inPos.load();
    s->outPos.store(in % AUDIO_STREAM_RING_SIZE);
    VkeAudioStreamModuleRefresh();
    blocks += s->inPos.load() != in;
  }
  watch.Report(state);
  state.counters["blocks/call"] = double(blocks) / double(state.iterations());
  state.SetBytesProcessed(int64_t(blocks) * AUDIO_STREAM_BLOCK_SIZE);
  if (s->status.load() != AUDIO_STREAM_STREAMING) state.SkipWithError("the stream stopped streaming");
  VkeAudioStreamStop(id);
}
BENCHMARK(BM_StreamReaderRefresh);

void BM_StreamServiceHalf(benchmark::State& state) {
  Engine engine;
  AudioStreamStruct_* s = &mAudioStreamArr[0];
  s->channelCnt = 2;
  s->buffId[0] = AudioStreamSysBufferUnusedGet();
  s->buffId[1] = AudioStreamSysBufferUnusedGet();
  // A resident stereo ring of 100 KB looping for ever, a chunk marker at its start.
  constexpr uint32_t kLen = 100 * 1024;
  for (int c = 0; c < 2; ++c) {
    uint8_t* ring = mAudioStreamBuffArr[s->buffId[c]].buffPtr;
    for (uint32_t i = 0; i < kLen; ++i) ring[i] = uint8_t(i * 5 % 127 + 1);
    std::memset(ring + kLen, 0xFF, 7 * AUDIO_STREAM_BLOCK_SIZE - kLen);
    static const uint8_t kMarker[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                        'a',  'd',  'p',  'c',  'm',  'h',  'd',  'r'};
    std::memcpy(ring, kMarker, sizeof(kMarker));
  }
  s->inPos.store(7 * AUDIO_STREAM_BLOCK_SIZE);
  s->outPos.store(0);
  s->loopCnt = 0;
  s->status.store(AUDIO_STREAM_RESIDENT);
  uint32_t half = 0, prev = 0;
  AllocWatch watch;
  for (auto _ : state) {
    AudioStreamSysAramDataTransfer(s, half * AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
    AudioStreamSysAramDataPrepare(s);
    uint32_t p = (half + 1) * AUDIO_STREAM_CACHE_SIZE % AUDIO_STREAM_AREA_SIZE;
    AudioStreamSysAdpcmInfoRefresh(s, p, prev);
    prev = p;
    half ^= 1;
  }
  watch.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * AUDIO_STREAM_CACHE_SIZE);
  if (s->status.load() != AUDIO_STREAM_RESIDENT) state.SkipWithError("the ring stopped looping");
  s->status.store(AUDIO_STREAM_FREE);
  AudioStreamSysBufferUsedReturn(s->buffId[0]);
  AudioStreamSysBufferUsedReturn(s->buffId[1]);
  s->buffId[0] = s->buffId[1] = -1;
}
BENCHMARK(BM_StreamServiceHalf);

}  // namespace
