// The mixer at full load: 48 engine voices (16 of them stereo) on all 64 mixer voices, PCM and
// DSP-ADPCM, resampling ratios other than 1, envelopes ramping, for one second of output (200
// frames) with the voice layer's frame callback and the stereo fold. Goal: well under 5% of a
// second (under 1.7 ms of a 33.3-ms frame at 30 frames per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Platform/Ar/Ar.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Ax/Ax.h"
#include "Source/Audio/Audio.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Audio/AudioVoiceLocal.h"

namespace {

constexpr uint32_t kAram = 0xC00000;
constexpr uint32_t kFrames = 8000;  // samples (or nibble-frames' worth) per channel

void Split(uint32_t v, uint16_t* hi, uint16_t* lo) {
  *hi = uint16_t(v >> 16);
  *lo = uint16_t(v);
}

// A looped wave over `bytes` of audio memory at `addr`: 16-bit PCM or ADPCM, mono or stereo.
AudioWaveRec_ Wave(uint32_t addr, bool adpcm, bool stereo, std::minstd_rand& rng) {
  AudioWaveRec_ w{};
  w.aramAddr = addr;
  w.numSampleFrames = kFrames;
  w.sampleRateRatio = 1.0f;
  w.playMode = 1;
  w.isStereo = stereo;
  w.format = adpcm ? AX_PB_FORMAT_ADPCM : AX_PB_FORMAT_PCM16;
  w.envRelRate = 0;
  // ADPCM: 8000 samples = 572 frames of 14, 8 bytes each; the channel's nibble span is 2 per byte.
  uint32_t chBytes = adpcm ? (kFrames / 14 + 1) * 8 : kFrames * 2;
  std::vector<uint8_t> data(chBytes * (stereo ? 2 : 1));
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(rng());
  if (adpcm) {
    for (size_t f = 0; f < data.size(); f += 8) data[f] = uint8_t(((rng() & 7) << 4) | (rng() % 12));
  }
  ARHostWrite(addr, data.data(), uint32_t(data.size()));
  for (int c = 0; c < 2; ++c) {
    AudioAddrRec_& a = c == 0 ? w.addrL : w.addrR;
    uint32_t byteStart = addr + (c == 0 ? 0 : chBytes);
    uint32_t s = adpcm ? byteStart * 2 : byteStart / 2;
    uint32_t last = adpcm ? s + chBytes * 2 - 1 : s + kFrames - 1;
    Split(s, &a.waveStartHi, &a.waveStartLo);
    Split(adpcm ? s : s, &a.sustainStartHi, &a.sustainStartLo);
    Split(last, &a.sustainEndHi, &a.sustainEndLo);
  }
  for (AXPBADPCM* d : {&w.adpcmL, &w.adpcmR}) {
    *d = AXPBADPCM{};
    if (!adpcm) {
      d->gain = 0x800;
      continue;
    }
    const int16_t pairs[8][2] = {{0, 0},        {2048, 0},   {3840, -1920}, {3072, -1024},
                                 {3584, -1536}, {1024, 512}, {2560, -768},  {3328, -1280}};
    for (int p = 0; p < 8; ++p) {
      d->coef[2 * p] = uint16_t(pairs[p][0]);
      d->coef[2 * p + 1] = uint16_t(pairs[p][1]);
    }
  }
  return w;
}

void BM_MixOneSecondAllVoices(benchmark::State& state) {
  ARQHostModeSet(ARQ_HOST_IMMEDIATE);
  VkiAudioModuleBoot();
  VkeAudioEngineInit();
  std::minstd_rand rng(11);
  std::vector<AudioWaveRec_> waves;
  waves.reserve(48);
  uint32_t addr = kAram;
  for (int i = 0; i < 48; ++i) {
    bool stereo = i < 16, adpcm = i % 3 == 0;
    waves.push_back(Wave(addr, adpcm, stereo, rng));
    addr += 0x8000;
  }
  for (int i = 0; i < 48; ++i) {
    AudioVoice_* v = AudioVoiceGet(&waves[i], AUDIO_VOICE_FLAG_AUTO_FREE);
    if (v == nullptr) {
      state.SkipWithError("no voice");
      return;
    }
    AudioVoicePitchSet(v, 64, 52 + i % 25, 1.0f + 0.01f * i);  // an octave down to an octave up
    AudioVoiceVolumePanpotSet(v, 100, (i * 37) % 128);
    if (i % 5 == 0) AudioVoiceVolumeSurroundSet(v, 90, (i * 53) % 360);
    AudioVoicePlay(v);
    // Half the voices ramp down slowly for the whole second.
    AXPBVE ve{0x7FFF, int16_t(i % 2 == 0 ? -1 : 0)};
    AXSetVoiceVe(v->voiceLPtr, &ve);
    AXSetVoiceVe(v->voiceRPtr, &ve);
  }
  if (AXHostVoicesFree() != 0) {
    state.SkipWithError("not all 64 mixer voices running");
    return;
  }
  std::vector<int16_t> out(2 * AX_FRAME_SAMPLES);
  for (auto _ : state) {
    for (int f = 0; f < 200; ++f) AXHostFrameRender(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  int running = 0;
  for (AudioVoice_* v = mAudioVoiceListHeadPtr; v != nullptr; v = v->nextPtr)
    running += v->voiceLPtr->pb.state == AX_PB_STATE_RUN && v->voiceRPtr->pb.state == AX_PB_STATE_RUN;
  if (running != 48) state.SkipWithError("a voice stopped");
  VkeAudioEngineClose();
  VkiAudioModuleQuit();
}
BENCHMARK(BM_MixOneSecondAllVoices)->Unit(benchmark::kMillisecond);

// The stereo fold alone, one second.
void BM_MatrixOneSecond(benchmark::State& state) {
  std::vector<int32_t> bus[4];
  std::minstd_rand rng(5);
  for (auto& b : bus) {
    b.resize(AX_FRAME_SAMPLES);
    for (int32_t& x : b) x = int32_t(rng() % 20000) - 10000;
  }
  const int32_t* const buses[4] = {bus[0].data(), bus[1].data(), bus[2].data(), bus[3].data()};
  std::vector<int16_t> out(2 * AX_FRAME_SAMPLES);
  for (auto _ : state) {
    for (int f = 0; f < 200; ++f) AXHostMatrixRun(buses, out.data(), AX_FRAME_SAMPLES);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MatrixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
