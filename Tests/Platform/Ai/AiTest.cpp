// The output interface: one frame per 5 ms of the time base, the WAV file's sizes, and the device
// sink over SDL2's dummy driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/Ai/Ai.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Host/Host.h"
#include "Platform/Os/OsTime.h"

namespace {

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

int gTapped = 0;
void Tap(const int16_t*, int samples, void*) {
  gTapped += samples;
}

TEST(AiTest, FramesFallDueWithTheTimeBaseAndTheWavKeepsItsSizes) {
  const char* path = "ai_test.wav";
  std::remove(path);
  HostOptionsGet().audioOut = path;
  HostOptionsGet().headless = true;
  OSHostTimeSet(0);
  AIInit(nullptr);
  AIHostFrameTapSet(Tap, nullptr);
  gTapped = 0;
  OSHostTimeAdvance(OSMicrosecondsToTicks(33333));  // frames due at 5, 10, ... 30 ms
  EXPECT_EQ(AIHostFramesGet(), 6);
  EXPECT_EQ(gTapped, 6 * AX_FRAME_SAMPLES);
  AIHostFlush();
  std::vector<uint8_t> b = FileBytes(path);
  ASSERT_EQ(b.size(), 44u + 6 * 4 * AX_FRAME_SAMPLES);
  EXPECT_EQ(Le32(b, 4), 36u + 6 * 4 * AX_FRAME_SAMPLES);
  EXPECT_EQ(Le32(b, 24), 32000u);
  EXPECT_EQ(Le32(b, 40), 6u * 4 * AX_FRAME_SAMPLES);
  for (size_t i = 44; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;  // the mixer is closed: silence
  OSHostTimeAdvance(OSMicrosecondsToTicks(1667));                  // 35 ms
  AIReset();
  AIHostFrameTapSet(nullptr, nullptr);
  EXPECT_EQ(FileBytes(path).size(), 44u + 7 * 4 * AX_FRAME_SAMPLES);
  OSHostTimeAdvance(OSMicrosecondsToTicks(100000));  // stopped: no more frames
  EXPECT_EQ(FileBytes(path).size(), 44u + 7 * 4 * AX_FRAME_SAMPLES);
  HostOptionsGet().audioOut.clear();
}

TEST(AiTest, TheDeviceSinkTakesFramesThroughItsRing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!AiSdlOpen()) GTEST_SKIP() << "no SDL2 audio, not even its dummy driver";
  std::vector<int16_t> frame(2 * AX_FRAME_SAMPLES, 1000);
  for (int i = 0; i < 200; ++i) AiSdlWrite(frame.data(), AX_FRAME_SAMPLES);  // more than the ring holds
  AiSdlClose();
}

}  // namespace
