// Drawing a freeform terrain of 256 sections (a 16 x 16 grid of cubes) listed in a 64-node
// visibility set (an 8 x 8 grid, each node seeing its neighbours), with the draws replaced by a
// counting render callback: the visibility-set render from the camera's node, and the terrain's
// own draw culling every section against the camera.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Camera/Camera.h"
#include "Source/Console/Console.h"
#include "Source/Event/Event.h"
#include "Source/Map/Map.h"
#include "Source/Pvs/Pvs.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Terrain/TerrainLocal.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTerrain.h"

namespace {

// Times two ways of drawing the same terrain: through the visibility set, starting at the camera's
// node, and through the terrain's own draw, which tests every section. Both benchmarks share one
// scene, built on first use and kept until the process ends. The sections' render callbacks only
// raise a shared counter, so the time measured is that of choosing sections, and the counter tells
// how many were chosen.
constexpr uint32_t kTerrain = 0x600, kSet = 0x610, kCam = 0x620;
int64_t gDraws = 0;

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  // The inverted rate is the time of one iteration divided by this constant, a hundredth of a
  // frame. An iteration of 1 ms gives 0.001 / 0.000333 = 3, thus 3% of a frame.
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Returns the atomic as a RenderWare render callback should, but draws nothing.
RpAtomic* Counting(RpAtomic* atomic) {
  ++gDraws;
  return atomic;
}

void Load(uint32_t guid, MbrMember& m) {
  // A benchmark has no assertions, so a failed load ends the run instead of letting it time an
  // incomplete scene.
  if (MemberBytesLoad(guid, m.Bytes()) == 0) std::abort();
}

// Sections 40 units apart over x in [0, 600) and z in [100, 700); nodes 80 apart over the same.
void SceneBuild() {
  MbrPvsIo set;
  set.guid = kSet;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) set.nodes.push_back({40.0f + 80.0f * i, 0, 140.0f + 80.0f * j, 60});
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      // A node's row starts with the node itself, then its neighbours inside the grid: 4 entries
      // at a corner, 6 on an edge and 9 in the interior. The highest index, 63, fits a byte.
      std::vector<uint8_t> row = {uint8_t(j * 8 + i)};
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          const int x = i + di, z = j + dj;
          if ((di != 0 || dj != 0) && x >= 0 && x < 8 && z >= 0 && z < 8) row.push_back(uint8_t(z * 8 + x));
        }
      set.links.push_back(row);
    }
  MbrMember s(VKE_MODULE_ID_PVS);
  MbrPvsRecord(s, set);
  Load(kSet, s);
  MbrRwClump c;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      MbrRwGeometry g = MbrRwCubeGeometry("");
      const RwV3d at = {20.0f + 40.0f * i, 0, 120.0f + 40.0f * j};
      // The vertices are moved to their world place, so the sphere must be moved too, or culling
      // would test the wrong spot. With corners at 1 unit the scaled half diagonal is about 17.3,
      // just inside the radius of 18.
      for (RwV3d& p : g.positions) p = {p.x * 10 + at.x, p.y * 10 + at.y, p.z * 10 + at.z};
      g.sphere = {at.x, at.y, at.z, 18};
      c.geometries.push_back(g);
      MbrRwAtomic a;
      // Matches the order in which the geometries are pushed, so each atomic gets its own cube.
      a.geometry = j * 16 + i;
      c.atomics.push_back(a);
    }
  MbrTerrainIo io;
  io.guid = kTerrain;
  io.spatial.pvsId = 0;
  MbrMember t(VKE_MODULE_ID_TERRAIN);
  t.RefList({kSet});
  MbrTerrainRecord(t, io, MbrRwClumpChunk(c));
  Load(kTerrain, t);
  // Runs once both the set and the terrain are loaded, as it ties the one to the other.
  VkiTerrainPvsInit(VkiWorldMbrGet(kTerrain));
  TerrainRec_* terrain = TerrainGet(kTerrain);
  for (int32_t i = 0; i < terrain->freeform.atomicQty; ++i)
    RpAtomicSetRenderCallBack(terrain->freeform.rwAtomicPtrArr[i], Counting);
  MbrCameraIo cam;
  cam.guid = kCam;
  cam.spatial.pvsId = 0;
  cam.spatial.pos = {300, 0, 0};
  MbrMember m(VKE_MODULE_ID_CAMERA);
  m.RefList({kSet});
  MbrCameraRecord(m, cam);
  Load(kCam, m);
  // Node 27 lies at x 280, z 380, away from the camera at z 0, so the node is assigned by hand. It
  // is an interior node with a full row of nine.
  VkePvsNodeMbrNodeSet(kSet, 3 * 8 + 3, kCam);
}

struct Scene {
  Scene() {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ShellBootRw();
    RtCharsetOpen();
    RtFsHostRootSet(".");  // a disc with no member files
    VkiWorldModuleBoot();
    ClockTestBoot();
    VkiScriptShellBoot();
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiRenderStateModuleBoot();
    VkiMapModuleBoot();
    VkiEventModuleBoot();
    VkiConsoleModuleBoot();
    VkiCameraModuleBoot();
    VkiPvsModuleBoot();
    VkiTerrainModuleBoot();
    SceneBuild();
  }
};

Scene& TheScene() {
  // A static local is built on the first call only, so whichever benchmark runs first pays for the
  // setup, outside its timed loop.
  static Scene scene;
  return scene;
}

void BM_PvsRenderOf256Sections(benchmark::State& state) {
  TheScene();
  VkeCameraRenderBegin(kCam);
  // The library may call this function several times with different iteration counts, so the count
  // restarts each time and the average below covers this run alone.
  gDraws = 0;
  for (auto _ : state) VkePvsRender(kCam);
  VkeCameraRenderEnd(kCam);
  state.counters["draws"] = benchmark::Counter(double(gDraws), benchmark::Counter::kAvgIterations);
  state.counters["frame%"] = FrameShare();
}
BENCHMARK(BM_PvsRenderOf256Sections);

void BM_TerrainRenderCulling256Sections(benchmark::State& state) {
  TheScene();
  VkeCameraRenderBegin(kCam);
  gDraws = 0;
  // Ignores the camera's node: the sections are culled against the camera one by one, within the
  // same camera pass as the other benchmark.
  for (auto _ : state) VkeTerrainRender(kTerrain);
  VkeCameraRenderEnd(kCam);
  state.counters["draws"] = benchmark::Counter(double(gDraws), benchmark::Counter::kAvgIterations);
  state.counters["frame%"] = FrameShare();
}
BENCHMARK(BM_TerrainRenderCulling256Sections);

}  // namespace

BENCHMARK_MAIN();
