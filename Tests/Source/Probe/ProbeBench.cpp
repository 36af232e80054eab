// Collision queries over a 20,000-triangle height field (100 x 100 units, built by the writer) in a
// depth-6 world database: vertical segments, static spheres, and a frame of 24 ellipsoids sliding
// over it and along a 2,000-triangle wall.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Source/Area/Area.h"
#include "Source/Probe/Probe.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrProbe.h"

namespace {

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr uint32_t kField = 0x10, kWallMesh = 0x11, kFieldMbr = 0x40, kWallMbr = 0x41;

float Height(float x, float z) {
  return 1.5f * std::sin(0.3f * x) * std::cos(0.2f * z);
}

// Cells of `cells` x `cells` quads over [-half, half] on x and z, two triangles each.
MbrProbeMesh HeightField(uint32_t guid, int cells, float half) {
  MbrProbeMesh mesh;
  mesh.guid = guid;
  float step = 2.0f * half / static_cast<float>(cells);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float x = -half + step * static_cast<float>(i), z = -half + step * static_cast<float>(j);
      mesh.vertices.push_back({x, Height(x, z), z});
    }
  auto at = [&](int i, int j) { return static_cast<uint16_t>(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      mesh.triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
      mesh.triangles.push_back({at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    }
  MbrProbeBoundsCompute(mesh);
  MbrProbeTreeBuild(mesh);
  return mesh;
}

// A wall in the plane x = 0 of 50 x 20 quads (2,000 triangles), z in [-25, 25], y in [-5, 15].
MbrProbeMesh Wall(uint32_t guid) {
  MbrProbeMesh mesh;
  mesh.guid = guid;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 50; ++i)
      mesh.vertices.push_back({0.0f, -5.0f + static_cast<float>(j), -25.0f + static_cast<float>(i)});
  auto at = [](int i, int j) { return static_cast<uint16_t>(j * 51 + i); };
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 50; ++i) {
      mesh.triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
      mesh.triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  MbrProbeBoundsCompute(mesh);
  MbrProbeTreeBuild(mesh);
  return mesh;
}

bool LoadMesh(const MbrProbeMesh& mesh) {
  MbrMember m(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(m, mesh);
  return MemberBytesLoad(mesh.guid, m.Bytes()) != 0;
}

bool Place(uint32_t guid, uint32_t mesh) {
  MbrSpatialIo spatial;
  spatial.bvhId = 0;
  MbrMember m(VKE_MODULE_ID_AREA);
  m.RefList({mesh});
  MbrAreaRecord(m, guid, -1, spatial);
  if (MemberBytesLoad(guid, m.Bytes()) == 0) return false;
  VkeAreaEvolve(guid);
  return true;
}

struct Scene {
  explicit Scene(bool withWall) {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiTransformModuleBoot();
    VkiAreaModuleBoot();
    VkiProbeModuleBoot();
    VkeWorldDbCreate(0, 6, 128.0f, 128.0f);
    ok = LoadMesh(HeightField(kField, 100, 50.0f)) && Place(kFieldMbr, kField);
    if (withWall) ok = ok && LoadMesh(Wall(kWallMesh)) && Place(kWallMbr, kWallMesh);
  }
  ~Scene() {
    VkiWorldMbrDestroyAll();
    VkeWorldDbDestroyAll();
  }
  bool ok = false;
};

void BM_SegmentQuery(benchmark::State& state) {
  Scene scene(false);
  if (!scene.ok) return state.SkipWithError("scene did not load");
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> pos(-49.0f, 49.0f);
  std::vector<RwV3d> origins(4096);
  for (RwV3d& o : origins) o = RwV3d{pos(rng), 5.0f, pos(rng)};
  const RwV3d down{0.0f, -10.0f, 0.0f};
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += VkeProbeLineSegTest(&origins[i], &down) != 0;
    i = (i + 1) & 4095;
  }
  if (hits != static_cast<size_t>(state.iterations())) state.SkipWithError("a segment missed the field");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentQuery);

void BM_StaticSphereQuery(benchmark::State& state) {
  Scene scene(false);
  if (!scene.ok) return state.SkipWithError("scene did not load");
  std::mt19937 rng(30);
  std::uniform_real_distribution<float> pos(-49.0f, 49.0f);
  std::vector<RwV3d> centres(4096);
  for (RwV3d& c : centres) {
    float x = pos(rng), z = pos(rng);
    c = RwV3d{x, Height(x, z) + 0.5f, z};
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += VkeProbeSphereStaticTestExclude(&centres[i], 1.0f, 0) != 0;
    i = (i + 1) & 4095;
  }
  if (hits != static_cast<size_t>(state.iterations())) state.SkipWithError("a sphere touched nothing");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StaticSphereQuery);

// One frame: 24 ellipsoids resting on the field near the wall, each moving 0.3 units in its own
// direction under a gravity of 0.2 units; their positions carry over from frame to frame.
void BM_EllipsoidFrame(benchmark::State& state) {
  Scene scene(true);
  if (!scene.ok) return state.SkipWithError("scene did not load");
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> pos(-8.0f, 8.0f), turn(0.0f, 6.2831853f);
  const RwV3d radii{0.4f, 0.9f, 0.4f}, gravity{0.0f, -0.2f, 0.0f};
  std::vector<RwV3d> start, vel;
  for (int k = 0; k < 24; ++k) {
    float x = pos(rng), z = pos(rng), a = turn(rng);
    start.push_back({x, Height(x, z) + 1.0f, z});
    vel.push_back({0.3f * std::cos(a), 0.0f, 0.3f * std::sin(a)});
  }
  std::vector<RwV3d> at = start;
  int frame = 0;
  for (auto _ : state) {
    for (int k = 0; k < 24; ++k) at[k] = *VkeProbeElipsoidTest(&at[k], &radii, &vel[k], &gravity);
    if (++frame == 60) {  // back to the start now and then, so they stay near the wall
      at = start;
      frame = 0;
    }
  }
  state.counters["frame%"] = FrameShare();
}
BENCHMARK(BM_EllipsoidFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
