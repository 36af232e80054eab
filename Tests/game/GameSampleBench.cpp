// The sample disc on the release build, headless on the deterministic clock, from boot into the
// match the menu starts by itself: the slowest frame and the mean of the whole run, and the mean
// of the match's frames (presents 390 to 480: every evolve and draw of the scene), with the
// rasterizer's default threads or on one thread (one of them per process:
// --benchmark_filter=default_threads or one_thread); and one frame of the match alone
// (match_default_threads or match_one_thread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "Platform/Dvd/Dvd.h"
#include "Platform/Host/Host.h"
#include "Platform/Os/Os.h"
#include "Platform/Rw/RwRasterizerRows.h"
#include "Platform/Vi/Vi.h"
#include "Source/Common/Main.h"
#include "Source/File/File.h"
#include "Source/Shell/Shell.h"

namespace {

constexpr int64_t kMatchFrom = 390, kEnd = 480;  // presents: the match began at about 372

struct Frames {
  double slowest = 0, total = 0, match = 0;
  int64_t count = 0, slowestAt = 0, matchCount = 0;
};

// The game's start as main() makes it, then its frame loop with every frame timed.
Frames PlaySample() {
  HostOptions& o = HostOptionsGet();
  o.discDir = VK_SAMPLE_DISC_DIR;
  o.headless = true;
  o.frames = -1;  // the loop below stops at kEnd: a budget would end the process with a reset
  HostExitStatusReset();
  HostFrameCountReset();
  VkeShellClear();
  OSInit();
  DVDInit();
  VIInit();
  VkeShellPlatformIdSet(4);
  VkeFileSystemPathSet("", "GCN");
  std::memset(&kivMainRec, 0, sizeof kivMainRec);
  MainBoot();
  Frames f;
  for (uint32_t mode = VkeShellModeGet();
       (mode == SHELL_MODE_RUN || mode == SHELL_MODE_SCREEN) && HostFramesPresented() < kEnd;
       mode = VkeShellModeGet()) {
    const bool match = HostFramesPresented() >= kMatchFrom;
    auto t0 = std::chrono::steady_clock::now();
    MainFrame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++f.count;
    f.total += ms;
    if (ms > f.slowest) f.slowest = ms, f.slowestAt = f.count;
    if (match) f.match += ms, ++f.matchCount;
  }
  // No quit: a headless console quit ends in the reset, which ends the process; the frames are in.
  return f;
}

// The engine boots once per process: pick one variant per run with --benchmark_filter.
void SampleDisc(benchmark::State& state, RwInt32 threads) {
  static bool played = false;
  if (played) {
    state.SkipWithError("the sample plays once per process: choose one with --benchmark_filter");
    for (auto _ : state) {
    }
    return;
  }
  played = true;
  RwInt32 before = RwRzThreadsGet();
  if (threads != 0) RwRzThreadsSet(threads);
  Frames f;
  for (auto _ : state) f = PlaySample();
  RwRzThreadsSet(before);
  state.counters["slowest_ms"] = f.slowest;
  state.counters["slowest_frame"] = double(f.slowestAt);
  state.counters["mean_ms"] = f.count != 0 ? f.total / double(f.count) : 0;
  state.counters["frames"] = double(f.count);
  state.counters["match_mean_ms"] = f.matchCount != 0 ? f.match / double(f.matchCount) : 0;
}

// One frame of the running match (every evolve and draw of the scene, 640 x 480): the game is
// played untimed into the match the menu starts by itself, then each iteration is one frame loop
// pass; 150 of them stay inside the 20-second match.
void MatchFrame(benchmark::State& state, RwInt32 threads) {
  static bool played = false;
  if (played) {
    state.SkipWithError("the sample plays once per process: choose one with --benchmark_filter");
    for (auto _ : state) {
    }
    return;
  }
  played = true;
  RwInt32 before = RwRzThreadsGet();
  if (threads != 0) RwRzThreadsSet(threads);
  HostOptions& o = HostOptionsGet();
  o.discDir = VK_SAMPLE_DISC_DIR;
  o.headless = true;
  o.frames = -1;
  HostExitStatusReset();
  HostFrameCountReset();
  VkeShellClear();
  OSInit();
  DVDInit();
  VIInit();
  VkeShellPlatformIdSet(4);
  VkeFileSystemPathSet("", "GCN");
  std::memset(&kivMainRec, 0, sizeof kivMainRec);
  MainBoot();
  while (HostFramesPresented() < kMatchFrom) MainFrame();
  for (auto _ : state) MainFrame();
  RwRzThreadsSet(before);
}

BENCHMARK_CAPTURE(MatchFrame, match_default_threads, 0)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchFrame, match_one_thread, 1)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleDisc, default_threads, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleDisc, one_thread, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
