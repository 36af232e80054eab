// One sky evolve and one sky draw at 640 x 480 with the dome and the cloud layer filling the
// view (the golden frames' scene at noon, without the ball): the sky's share of a frame.
#include <benchmark/benchmark.h>

#include "Tests/Source/Sky/SkyTestFixture.h"

namespace {

// The tests' scene, set up outside a test run.
class SkyBenchScene : public SkyFixture {
 public:
  void TestBody() override {}
  bool Up() {
    SetUp();
    MbrSkyIo io = SkyIo();
    io.windSpeed = 400;
    return !::testing::Test::HasFatalFailure() && SkyLoad(io) != 0 && (SceneMake(), ball_ != nullptr);
  }
  void Down() { TearDown(); }
};

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SkyEvolveAndRender(benchmark::State& state) {
  SkyBenchScene scene;
  if (!scene.Up()) {
    state.SkipWithError("the sky scene did not load");
    scene.Down();
    return;
  }
  VkeClockHmscRec_ noon = {12, 0, 0, 0};
  VkeClockGameHmscSet(&noon);
  for (auto _ : state) {
    OSHostTimeAdvance(OSMicrosecondsToTicks(33333));
    VkiClockModuleRefresh();
    VkeCameraRenderBegin(kCam);
    VkeSkyEvolve(kSky);
    VkeSkyRender(kSky);
    VkeCameraRenderEnd(kCam);
  }
  state.counters["frame%"] = FrameShare();
  scene.Down();
}
BENCHMARK(BM_SkyEvolveAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
