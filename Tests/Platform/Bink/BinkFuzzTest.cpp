// A bounded fuzz run of the codec stand-in: a small movie with sound, mutated many times over
// (bytes flipped or replaced, runs zeroed, the file cut or grown) from a fixed seed; each version
// is opened with the mixer open, played through twice, jumped about in and copied out in every surface type.
// Nothing may crash or reach outside its buffers (the sanitizers watch), and every open that fails says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Base/Log.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Bink/Bink.h"
#include "Tests/Support/MovieDisc.h"

namespace {

int gLogged = 0;
void CountSink(VkLogChannel_ channel, const char*) {
  if (channel == VK_LOG_ERROR) ++gLogged;
}

void Play(HBINK b) {
  static const uint32_t kTypes[] = {BINKSURFACE565, BINKSURFACE5551, BINKSURFACE555, BINKSURFACE4444,
                                    BINKSURFACE32,  BINKSURFACE24,   BINKSURFACELUM8};
  std::vector<uint8_t> px(size_t(b->Width) * b->Height * 4 + 64);
  for (uint32_t i = 0; i < b->Frames * 2 + 1; ++i) {
    if (BinkDoFrame(b) == 0) {
      const uint32_t type = kTypes[i % 7];
      const int32_t bpp = type == BINKSURFACE32     ? 4
                          : type == BINKSURFACE24   ? 3
                          : type == BINKSURFACELUM8 ? 1
                                                    : 2;
      BinkCopyToBuffer(b, px.data(), int32_t(b->Width) * bpp, b->Height, 0, 0, type | BINKCOPYALL);
    }
    BinkNextFrame(b);
  }
  BinkGoto(b, b->Frames / 2 + 1, 0);
  BinkGoto(b, 1, 0);
  BinkDoFrame(b);
}

TEST(BinkFuzz, MutatedMoviesNeverCrash) {
  MovieDisc disc(nullptr);
  MbrMovieSpec spec;
  spec.width = 32;
  spec.height = 24;
  spec.frames = 6;
  spec.keyEvery = 3;
  disc.Movie("seed.mkv", spec);
  const std::vector<uint8_t> seed = disc.Read("seed.mkv");
  ASSERT_GT(seed.size(), 200u);
  VkLogSink previous = VkLogSinkSet(VK_LOG_ERROR, CountSink);
  // The sound path too: the mixer open, one ring at a time at a fixed place.
  static const BinkAramAllocators kPair = {[](uint32_t) { return ARGetBaseAddress() + 0x40000; },
                                           [](uint32_t) {}};
  ASSERT_NE(BinkSetSoundSystem(BinkOpenAX, reinterpret_cast<uintptr_t>(&kPair)), 0);
  AXInit();
  std::mt19937 rng(0x42u);
  int opened = 0;
  const int kRuns = 1500;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<uint8_t> bytes = seed;
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = bytes.empty() ? 0 : rng() % bytes.size();
      switch (rng() % 5) {
        case 0:
          if (!bytes.empty()) bytes[at] ^= uint8_t(1u << (rng() % 8));
          break;
        case 1:
          if (!bytes.empty()) bytes[at] = uint8_t(rng());
          break;
        case 2:
          for (size_t i = at; i < bytes.size() && i < at + 1 + rng() % 16; ++i) bytes[i] = 0xFF * (rng() & 1);
          break;
        case 3:
          bytes.resize(at);
          break;
        default:
          bytes.insert(bytes.begin() + long(at), 1 + rng() % 32, uint8_t(rng()));
          break;
      }
    }
    disc.Bytes("fuzz.mkv", bytes);
    gLogged = 0;
    HBINK b = BinkOpen("fuzz.mkv", 0);
    if (b == nullptr) {
      EXPECT_EQ(gLogged, 1) << "run " << run;
      continue;
    }
    ++opened;
    EXPECT_GE(b->Frames, 1u);
    Play(b);
    int16_t out[AX_FRAME_SAMPLES * 2];
    AXHostFrameRender(out);
    BinkClose(b);
  }
  AXQuit();
  VkLogSinkSet(VK_LOG_ERROR, previous);
  EXPECT_GT(opened, kRuns / 10) << "most mutations should leave a playable movie";
  EXPECT_EQ(BinkHostOpenCount(), 0);
}

}  // namespace
