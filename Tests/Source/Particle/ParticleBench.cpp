// One emitter of 10,000 live particles in rebirth mode (a position, colour and size per particle,
// the default callbacks) at 640 x 480: the evolution step alone, and the step with the draw of
// its blended quads, about 4 x 4 and 16 x 16 pixels.
#include <benchmark/benchmark.h>

#include "Platform/RtFs/RtFsHost.h"
#include "Source/Camera/Camera.h"
#include "Source/Clock/ClockLocal.h"
#include "Source/Map/Map.h"
#include "Source/Num/Num.h"
#include "Source/Particle/Particle.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrParticle.h"

namespace {

constexpr uint32_t kCam = 0x200, kEmitter = 0x300;
constexpr int32_t kQty = 10000;

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Frame() {
  clockObj.cache[CLOCK_CACHE_GAME].ts.usec += 33333;
}

// A camera at the origin looking along +z at an emitter 400 units away, where one unit is 0.8
// pixels: a size of 5 draws about 4 x 4 pixels.
bool Boot(float size) {
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  VkeShellModeSet(SHELL_MODE_RUN);
  if (ShellBootRw() != 1) return false;
  RtFsHostRootSet(VK_SOURCE_DIR "/Tests/Source/Particle");
  VkiWorldModuleBoot();
  ClockTestBoot();
  VkiScriptShellBoot();
  VkiTransformModuleBoot();
  VkiRttiModuleBoot();
  VkiRenderStateModuleBoot();
  VkiMapModuleBoot();
  VkiCameraModuleBoot();
  VkiParticleModuleBoot();
  VkiNumRandSeedSet(0, 1);
  MbrMember cam(VKE_MODULE_ID_CAMERA);
  MbrCameraIo c;
  c.guid = kCam;
  MbrCameraRecord(cam, c);
  if (MemberBytesLoad(kCam, cam.Bytes()) == 0) return false;
  MbrMember m(VKE_MODULE_ID_PARTICLE);
  MbrParticleIo io;
  io.guid = kEmitter;
  io.qtyTotal = kQty;
  io.qtyActive = kQty;
  io.lifespan = 3.0f;  // born at 5,000 a second: the cap of 10,000 is reached and held
  io.emitQty = kQty;
  io.emitDuration = 2.0f;
  io.emitDelay = 0.0f;
  io.emitExtent = {600, 440, 100};
  io.spatial.pos = {0, 0, 400};
  io.clrBirth = {255, 200, 100, 255};
  io.clrDeath = {50, 100, 255, 0};
  io.sizeBirth = {size, size};
  io.sizeDeath = {size * 0.5f, size * 0.5f};
  io.velBirth = {0, 10, 0};
  io.velDeath = {0, -10, 0};
  MbrParticleRecord(m, io);
  if (MemberBytesLoad(kEmitter, m.Bytes()) == 0) return false;
  clockObj.cache[CLOCK_CACHE_GAME].ts.usec = 5000000;
  for (int i = 0; i < 150; ++i) {
    Frame();
    VkeParticleEvolve(kEmitter);
  }
  return VkeParticleLiveQtyGet(kEmitter) > kQty * 9 / 10;
}

void Quit() {
  VkiWorldMbrDestroyAll();
  VkiScriptShellQuit();
  VkiWorldModuleQuit();
  ShellScreenDestroy();
  ShellQuitRw();
  RtFsHostRootSet(nullptr);
}

void BM_Evolve(benchmark::State& state) {
  if (!Boot(5.0f)) {
    state.SkipWithError("the emitter did not fill");
    Quit();
    return;
  }
  for (auto _ : state) {
    Frame();
    VkeParticleEvolve(kEmitter);
  }
  state.counters["live"] = VkeParticleLiveQtyGet(kEmitter);
  state.counters["frame%"] = FrameShare();
  Quit();
}
BENCHMARK(BM_Evolve)->Unit(benchmark::kMicrosecond);

void BM_EvolveAndDraw(benchmark::State& state) {
  if (!Boot(static_cast<float>(state.range(0)) * 1.25f)) {
    state.SkipWithError("the emitter did not fill");
    Quit();
    return;
  }
  for (auto _ : state) {
    Frame();
    VkeParticleEvolve(kEmitter);
    VkeCameraRenderBegin(kCam);
    VkeParticleRender(kEmitter);
    VkeCameraRenderEnd(kCam);
  }
  state.counters["live"] = VkeParticleLiveQtyGet(kEmitter);
  state.counters["frame%"] = FrameShare();
  Quit();
}
BENCHMARK(BM_EvolveAndDraw)->Arg(4)->Arg(16)->ArgName("pixels")->Unit(benchmark::kMicrosecond);

}  // namespace
