// The mixer stand-in stepped by hand: a voice over test data in audio memory, the four buses of
// each frame captured, and simple signal measures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Ar/Ar.h"
#include "Platform/Ax/Ax.h"

constexpr uint32_t kAxTestAram = 0xC00000;  // well above the engine heap's paged area

// Per bus, every sample of the frames rendered while the capture is on.
struct AxBusCapture {
  std::vector<int32_t> bus[4];
  AxBusCapture() { AXHostBusCaptureSet(Take, this); }
  ~AxBusCapture() { AXHostBusCaptureSet(nullptr, nullptr); }
  static void Take(const int32_t* const buses[4], void* ctx) {
    auto* self = static_cast<AxBusCapture*>(ctx);
    for (int b = 0; b < 4; ++b)
      self->bus[b].insert(self->bus[b].end(), buses[b], buses[b] + AX_FRAME_SAMPLES);
  }
};

inline std::vector<int16_t> AxRender(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2 * AX_FRAME_SAMPLES);
  for (int f = 0; f < frames; ++f) AXHostFrameRender(out.data() + size_t(f) * 2 * AX_FRAME_SAMPLES);
  return out;
}

inline void AxWrite16(uint32_t byteAddr, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> be;
  for (int16_t s : samples) {
    be.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    be.push_back(static_cast<uint8_t>(s));
  }
  ASSERT_TRUE(ARHostWrite(byteAddr, be.data(), static_cast<uint32_t>(be.size())));
}

inline void AxAddr(AXPBADDR* a, uint16_t format, uint32_t start, uint32_t loop, uint32_t end, bool looped) {
  *a = AXPBADDR{};
  a->loopFlag = looped ? 1 : 0;
  a->format = format;
  a->loopAddressHi = static_cast<uint16_t>(loop >> 16);
  a->loopAddressLo = static_cast<uint16_t>(loop);
  a->endAddressHi = static_cast<uint16_t>(end >> 16);
  a->endAddressLo = static_cast<uint16_t>(end);
  a->currentAddressHi = static_cast<uint16_t>(start >> 16);
  a->currentAddressLo = static_cast<uint16_t>(start);
}

inline uint32_t AxPlayAddr(const AXVPB* v) {
  return (uint32_t{v->pb.addr.currentAddressHi} << 16) | v->pb.addr.currentAddressLo;
}

// A running voice with unity volume into the front left bus only (0x8000 would overflow u16
// levels' unity; 0x7FFF is close enough for the measures here, so use exact Q15 maths: level
// 0x4000 = one half).
inline AXVPB* AxVoiceStart(const AXPBADDR& addr, uint16_t gain, uint16_t level = 0x4000) {
  AXVPB* v = AXAcquireVoice(20, nullptr, nullptr);
  EXPECT_NE(v, nullptr);
  if (v == nullptr) return nullptr;
  AXPBADPCM d{};
  d.gain = gain;
  AXSetVoiceAdpcm(v, &d);
  AXSetVoiceAddr(v, &addr);
  AXPBMIX mix{};
  mix.vL = level;
  AXSetVoiceMix(v, &mix);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  return v;
}

inline double AxRms(const std::vector<int32_t>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / double(to - from));
}

// Frequency from upward zero crossings (linear interpolation between samples), in Hz at 32 kHz.
template <typename T>
double AxFrequency(const std::vector<T>& x, size_t from, size_t to, size_t stride = 1) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + stride; i < to; i += stride) {
    double a = x[i - stride], b = x[i];
    if (a < 0 && b >= 0) {
      double t = double((i - stride) / stride) + a / (a - b);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : (crossings - 1) * double(AX_SAMPLE_RATE) / (last - first);
}

class AxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXQuit();
    AXInit();
    AXSetMode(AX_MODE_DPL2);
    AXHostVoiceLimitSet(AX_MAX_VOICES);
    AXHostMatrixReset();
  }
  void TearDown() override { AXQuit(); }
};
