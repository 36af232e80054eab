// The depth-sorted pass of a busy frame: 22 clones of a six-atomic model (half its atomics
// translucent) sorted into the two lists and drawn, with a counting render callback in place of
// drawing, so the figure is the model module's own work.
#include <benchmark/benchmark.h>

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Model/Model.h"
#include "Source/Model/ModelLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

constexpr uint32_t kModel = 0x6A0;
constexpr int kClones = 22, kAtomics = 6;

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

long gDraws = 0;
RpAtomic* Count(RpAtomic* atomic) {
  ++gDraws;
  return atomic;
}

// Six atomics on six frames around the root; geometry 1 says it is translucent.
MbrRwClump SixAtomics() {
  MbrRwClump c;
  c.geometries = {MbrRwCubeGeometry("", {200, 0, 0, 255}), MbrRwCubeGeometry("", {0, 0, 200, 120})};
  c.geometries[1].userData = {{"alpha", {1}}};
  for (int i = 0; i < kAtomics; ++i) {
    MbrRwFrame f;
    f.parent = 0;
    f.matrix[9] = float(i % 3) - 1;
    f.matrix[11] = float(i) * 0.7f;
    c.frames.push_back(f);
    MbrRwAtomic a;
    a.frame = i + 1;
    a.geometry = i % 2;
    c.atomics.push_back(a);
  }
  return c;
}

void BM_ModelSortedPass(benchmark::State& state) {
  VkeShellClear();
  VkeShellModeSet(SHELL_MODE_RUN);
  if (ShellBootRw() != 1) {
    state.SkipWithError("renderer did not start");
    return;
  }
  VkiWorldMbrDestroyAll();
  VkiModelModuleBoot();
  MbrMember m(VKE_MODULE_ID_MODEL);
  MbrModelIo io;
  io.guid = kModel;
  io.distances = {20, 40, 80};
  MbrModelRecord(m, io, MbrRwClumpChunk(SixAtomics()));
  MemberBytesLoad(kModel, m.Bytes());
  VkiModelCloneRec_* clones[kClones];
  for (int i = 0; i < kClones; ++i) {
    clones[i] = VkiModelCloneCreate(kModel);
    RwV3d pos = {float(i % 5) * 3 - 6, 0, float((i * 7) % kClones) * 2 + 5};
    RwFrameTranslate(RpClumpGetFrame(clones[i]->rwClumpPtr), &pos, rwCOMBINEREPLACE);
    for (int a = 0; a < clones[i]->atomicCnt; ++a)
      RpAtomicSetRenderCallBack(clones[i]->atomicPtr[a].rwAtomicPtr, Count);
  }
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  RwCameraSetFrame(camera, frame);
  RwCameraBeginUpdate(camera);
  gDraws = 0;
  for (auto _ : state) {
    for (VkiModelCloneRec_* c : clones) VkiModelRenderSort(c);
    VkeModelRenderAll();
  }
  RwCameraEndUpdate(camera);
  state.counters["draws"] = benchmark::Counter(double(gDraws) / double(state.iterations()));
  state.counters["frame%"] = FrameShare();
  for (VkiModelCloneRec_* c : clones) VkiModelCloneDestroy(c);
  RwCameraDestroy(camera);
  RwFrameDestroy(frame);
  VkiWorldMbrDestroyAll();
  ShellScreenDestroy();
  ShellQuitRw();
}
BENCHMARK(BM_ModelSortedPass);

}  // namespace
