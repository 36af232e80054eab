// One 640 x 480 movie frame as the movie's render makes it outside a camera pass (so without the
// full-screen draw, which is the rasterizer's): the decode, the conversion into the 565 raster and
// the opaque pass; the opaque pass of a 1555 frame alone; and the decode with its conversion to
// the 32-bit layout alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Bink/Bink.h"
#include "Platform/Os/OsTime.h"
#include "Source/Movie/Movie.h"
#include "Source/Movie/MovieLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tests/Support/MovieDisc.h"

namespace {

constexpr uint32_t kMovie = 0x20;

// Gradients that move every frame, bars over them: content a lossless codec cannot skip.
MbrMovieSpec Spec(MbrMovieVideo_ video) {
  MbrMovieSpec spec;
  spec.video = video;
  spec.width = 640;
  spec.height = 480;
  spec.frames = 30;
  spec.keyEvery = 10;
  spec.toneHz = 0;
  spec.pixel = [](int f, int x, int y) {
    RwRGBA bar = MbrMovieBar(f, x, 640);
    return RwRGBA{uint8_t((bar.red + x + f * 3) & 0xFF), uint8_t((bar.green + y * 2) & 0xFF),
                  uint8_t((bar.blue + x + y + f) & 0xFF), 255};
  };
  return spec;
}

// Argument: the video codec (0 FFV1, 1 FFVHUFF).
void BM_MovieFrame565(benchmark::State& state) {
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  VkeShellModeSet(SHELL_MODE_RUN);
  ShellBootRw();
  VkiWorldMbrDestroyAll();
  {
    MovieDisc disc(nullptr);
    disc.Movie("GCN/0020.MED", Spec(static_cast<MbrMovieVideo_>(state.range(0))));
    VkiMovieModuleBoot();
    MbrMember m(VKE_MODULE_ID_MOVIE);
    MbrMovieRecord(m, {kMovie, -1});
    MemberBytesLoad(kMovie, m.Bytes());
    VkeMovieLoopEnable(kMovie);
    VkeMoviePlay(kMovie);
    const OSTime frame = OS_TIMER_CLOCK / 30;
    uint32_t decoded = 0;
    for (auto _ : state) {
      OSHostTimeAdvance(frame);
      VkeMovieRender(kMovie);
    }
    decoded = BinkHostDecodedCount(MovieGet(kMovie)->binkPtr);
    state.counters["decoded"] = decoded;
    VkiWorldMbrDestroyAll();
  }
  ShellScreenDestroy();
  ShellQuitRw();
}
BENCHMARK(BM_MovieFrame565)->Arg(MBR_MOVIE_FFV1)->Arg(MBR_MOVIE_FFVHUFF)->Unit(benchmark::kMillisecond);

void BM_OpaquePass1555(benchmark::State& state) {
  std::vector<uint8_t> px(640 * 480 * 2, 0x12);
  for (auto _ : state) {
    MovieOpaquePass(px.data(), 0x100, 640 * 480);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_OpaquePass1555)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndCopy32(benchmark::State& state) {
  MovieDisc disc(nullptr);
  disc.Movie("m.mkv", Spec(static_cast<MbrMovieVideo_>(state.range(0))));
  HBINK b = BinkOpen("m.mkv", 0);
  std::vector<uint8_t> px(640 * 480 * 4);
  for (auto _ : state) {
    BinkDoFrame(b);
    BinkCopyToBuffer(b, px.data(), 640 * 4, 480, 0, 0, BINKSURFACE32 | BINKCOPYALL);
    BinkNextFrame(b);
  }
  BinkClose(b);
}
BENCHMARK(BM_DecodeAndCopy32)->Arg(MBR_MOVIE_FFV1)->Arg(MBR_MOVIE_FFVHUFF)->Unit(benchmark::kMillisecond);

}  // namespace
