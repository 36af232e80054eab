// Two teams of 12 skinned players drawn at 640 x 480 with shadows on: each player a tube of 1,000
// triangles skinned to a 20-bone chain (its shadow level the same tube), posed once by a motion.
// One iteration is both teams' VkgTeamRender inside one camera pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Tests/Source/Team/TeamTestFixture.h"

namespace {

using namespace teamtest;

// Measures the cost of rendering two full teams. Tube builds the one mesh that all players share,
// and Up loads everything in order of dependence: dictionary, rig, motion, lights, then players
// and their teams. Posing happens there too, so the timed loop holds only the clear and the camera
// pass. Up also renders one trial pass and checks its log, and the benchmark stops with an error
// if that or any load failed.
constexpr int32_t kBones = 20, kAround = 25, kPlayersPerTeam = 12;
constexpr uint32_t kBenchDict = 0x0F00, kTube = 0x0F01, kBenchRig = 0x0F02, kRest = 0x0F03, kTeamA = 0x0F10,
                   kTeamB = 0x0F11, kFirstPlayer = 0x0F20;

// Ring r of the tube sits 0.1 up per ring, bound wholly to bone min(r, 19).
MbrRwGeometry Tube() {
  MbrRwGeometry g;
  g.flags = 0x76;
  // Inclusive, so 20 segments have 21 rings and 21 * 25 = 525 vertices. Ring 20 has no bone of its
  // own and shares bone 19.
  for (int32_t r = 0; r <= kBones; ++r) {
    for (int32_t a = 0; a < kAround; ++a) {
      const float th = 6.2831853f * float(a) / kAround;
      const RwV3d n = {std::cos(th), 0, std::sin(th)};
      g.positions.push_back({0.3f * n.x, 0.1f * float(r), 0.3f * n.z});
      g.normals.push_back(n);
      g.skin.indices.push_back({uint8_t(r < kBones ? r : kBones - 1), 0, 0, 0});
      g.skin.weights.push_back({1, 0, 0, 0});
    }
  }
  g.uvSets.emplace_back();
  for (size_t v = 0; v < g.positions.size(); ++v)
    g.uvSets[0].push_back({float(v % kAround) / kAround, g.positions[v].y / 2.0f});
  for (int32_t r = 0; r < kBones; ++r) {
    for (int32_t a = 0; a < kAround; ++a) {
      // The modulo closes the tube: at a = 24 the neighbour j is the ring's vertex 0. Two
      // triangles per cell give 20 * 25 * 2 = 1,000.
      const auto i = uint16_t(r * kAround + a), j = uint16_t(r * kAround + (a + 1) % kAround);
      g.triangles.push_back({i, uint16_t(j + kAround), j, 0});
      g.triangles.push_back({i, uint16_t(i + kAround), uint16_t(j + kAround), 0});
    }
  }
  g.hasSkin = true;
  g.skin.bones = kBones;
  for (int32_t b = 0; b < kBones; ++b)
    g.skin.skinToBone.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.1f * float(b), 0, 1});
  // Encloses the tube from y = 0 to 2: the farthest vertex is sqrt(1 + 0.09), about 1.04, from the
  // centre.
  g.sphere = {0, 1.0f, 0, 1.1f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = "home";
  g.materials = {m};
  return g;
}

// Borrows the test fixture outside a gtest run, so Up and Down call SetUp and TearDown by hand.
// TestBody is defined only because gtest declares it pure virtual.
class TeamBenchScene : public TeamFixture {
 public:
  void TestBody() override {}
  bool Up() {
    SetUp();
    if (::testing::Test::HasFatalFailure()) return false;
    std::vector<MbrTeamElement> e(1);
    e[0].levels[0] = Level(rpTEAMELEMENTSKINNED, Tube());
    e[0].levels[5] = Level(rpTEAMELEMENTSKINNED, Tube());
    MbrMember d(VKE_MODULE_ID_TEAMDICT);
    MbrTeamDictIo dio;
    dio.guid = kBenchDict;
    dio.maxElemQty = 1;
    dio.elemGuids = {kTube};
    MbrTeamDictRecord(d, dio, MbrTeamDictChunk(1, e));
    if (MemberBytesLoad(kBenchDict, d.Bytes()) == 0) return false;
    VkeTeamDictCurrentSet(kBenchDict);
    MbrRigIo rio;
    rio.guid = kBenchRig;
    std::vector<std::vector<MbrRwKey>> keys;
    for (int32_t b = 0; b < kBones; ++b) {
      MbrRigNode n;
      n.name = "b" + std::to_string(b);
      n.nodeId = n.hierarchyId = b + 1;
      n.mirror = b;
      // A plain chain: the root gets parent -1 and each later bone hangs from the one before it.
      n.parent = b - 1;
      n.offset = {0, b == 0 ? 0.0f : 0.1f, 0};
      n.flags = b == kBones - 1 ? 1u : 0u;
      rio.nodes.push_back(n);
      // The sideways shift cycles through 0, 0.02 and 0.04, so the pose differs from the rig's
      // rest. Both keys are equal, so the pose is the same at any time of the motion.
      const std::array<float, 3> t = {0.02f * float(b % 3), b == 0 ? 0.0f : 0.1f, 0};
      keys.push_back({{0.0f, {0, 0, 0, 1}, t}, {1.0f, {0, 0, 0, 1}, t}});
    }
    MbrMember r(VKE_MODULE_ID_RIG);
    MbrRigRecord(r, rio);
    if (MemberBytesLoad(kBenchRig, r.Bytes()) == 0) return false;
    MbrMember mo(VKE_MODULE_ID_MOTION);
    mo.RefList({kBenchRig});
    MbrMotionIo mio;
    mio.guid = kRest;
    mio.rigId = 0;
    mio.rigNodeId = 1;
    MbrMotionRecord(mo, mio, MbrRwAnimationChunk(1.0f, keys));
    if (MemberBytesLoad(kRest, mo.Bytes()) == 0) return false;
    if (LightLoad(kDirLight, 1, {-5, 10, -5}) == 0 || LightLoad(kAmbLight, 0, {0, 0, 0}) == 0) return false;
    for (uint32_t team : {kTeamA, kTeamB}) {
      MbrTeamIo io = TeamIo();
      io.guid = team;
      io.teamDict = kBenchDict;
      io.lodScript = 0;
      io.teamSize = kPlayersPerTeam;
      io.players.clear();
      for (int32_t i = 0; i < kPlayersPerTeam; ++i) {
        // Team A takes 0x0F20 to 0x0F2B and team B 0x0F2C to 0x0F37, so no guid is used twice.
        const uint32_t guid = kFirstPlayer + (team - kTeamA) * kPlayersPerTeam + uint32_t(i);
        // Six columns from x = -5 to 5 in two rows per team: z is 8 and 11 for team A, 14 and 17
        // for team B.
        const RwV3d pos = {-5.0f + float(i % 6) * 2.0f, -1.0f,
                           8.0f + float(i / 6) * 3.0f + (team - kTeamA) * 6.0f};
        if (PlayerLoad(guid, {kTube}, pos, kBenchRig) == 0) return false;
        io.players.push_back(guid);
      }
      if (TeamLoad(io) == 0) return false;
      VkeTeamInitialize(team);
      for (uint32_t guid : io.players) {
        VkeTeamPlyrMotionStart(guid, kRest);
        VkeTeamPlyrEvolve(guid);
      }
    }
    // Every player and its shadow is drawn, or the figures measure nothing.
    RpTeamHostLogClear();
    VkeCameraRenderBegin(kCam);
    VkeTeamRender(kTeamA);
    VkeTeamRender(kTeamB);
    VkeCameraRenderEnd(kCam);
    const std::vector<std::string> drawn = Log("draw");
    // Switched off once the trial pass is read, so that logging adds nothing to the measured time.
    RpTeamHostLogEnable(FALSE);
    if (drawn.size() != 2 * kPlayersPerTeam) return false;
    return std::all_of(drawn.begin(), drawn.end(),
                       [](const std::string& l) { return l.find(" shadow") != std::string::npos; });
  }
  void Down() { TearDown(); }
};

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  // The inverted rate gives seconds per iteration divided by this value, which is one hundredth of
  // a frame: 3.33 ms per iteration reads as 10.
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TwoTeamsOfTwelveRender(benchmark::State& state) {
  TeamBenchScene scene;
  if (!scene.Up()) {
    state.SkipWithError("the team scene did not load");
    // Up may have failed halfway, after SetUp ran, so the fixture is taken down on this path as
    // well.
    scene.Down();
    return;
  }
  for (auto _ : state) {
    // The clear is inside the loop, so its cost is part of every iteration.
    VkeCameraClear(kCam, true, true);
    VkeCameraRenderBegin(kCam);
    VkeTeamRender(kTeamA);
    VkeTeamRender(kTeamB);
    VkeCameraRenderEnd(kCam);
  }
  state.counters["frame%"] = FrameShare();
  scene.Down();
}
BENCHMARK(BM_TwoTeamsOfTwelveRender)->Unit(benchmark::kMillisecond);

}  // namespace
