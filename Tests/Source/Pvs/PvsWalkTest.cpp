// Visibility-set walks: list order and priority windows, the type filter, the render walk's two
// passes, the view-cone walks, the selections over a fixed layout, and call-outs that unlist or
// destroy what they are handed.
#include "Tests/Source/Pvs/PvsTestFixture.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

constexpr uint32_t kA = 0x310, kB = 0x311, kC = 0x312, kD = 0x313, kE = 0x314, kF = 0x315;
constexpr uint32_t kCam = 0x320, kTerrain = 0x330, kSub = 0x3E0;
const VkeQuat_ kAhead = {{0, 0, 0}, 1};  // looking along +z

using Calls_ = std::vector<std::vector<int>>;

class PvsWalkFixture : public PvsFixture {
 protected:
  void SetUp() override {
    PvsFixture::SetUp();
    VkiWorldModuleRegister();
    ASSERT_NE(SetLoad(FourNodes()), 0u);
  }
  static void Fwd(int32_t root, float start, float end, uint32_t rtti = 0) {
    VkePvsNodeForAllLinkedFwd(kSet, root, start, end, kScript, rtti);
  }
};

TEST_F(PvsWalkFixture, ForwardAndBackwardOverTheRowWithItsWindow) {
  Placed(VKE_MODULE_ID_ACTOR, kA, {0, 0, 0});
  Placed(VKE_MODULE_ID_ACTOR, kB, {8, 0, 0});
  Placed(VKE_MODULE_ID_ACTOR, kC, {5, 0, 0});
  VkePvsNodeMbrAdd(kSet, 0, kA, 1.0f, 1);
  VkePvsNodeMbrAdd(kSet, 0, kA, 2.0f, 2);
  VkePvsNodeMbrAdd(kSet, 0, kA, 3.0f, 3);
  VkePvsNodeMbrAdd(kSet, 1, kB, 2.0f, 4);
  VkePvsNodeMbrAdd(kSet, 2, kC, 2.0f, 5);
  const int S = kSet, A = kA, B = kB, C = kC;
  Fwd(0, 0, 10);
  EXPECT_EQ(Calls(), (Calls_{{A, S, 0, 1}, {A, S, 0, 2}, {A, S, 0, 3}, {B, S, 1, 4}, {C, S, 2, 5}}));
  VkePvsNodeForAllLinkedBwd(kSet, 0, 0, 10, kScript, 0);
  EXPECT_EQ(Calls(), (Calls_{{C, S, 2, 5}, {B, S, 1, 4}, {A, S, 0, 1}, {A, S, 0, 2}, {A, S, 0, 3}}));
  Fwd(2, 0, 10);  // node 2's own list first, then 0 and 1
  EXPECT_EQ(Calls(), (Calls_{{C, S, 2, 5}, {A, S, 0, 1}, {A, S, 0, 2}, {A, S, 0, 3}, {B, S, 1, 4}}));
  Fwd(0, 2, 3);  // both ends included
  EXPECT_EQ(Calls(), (Calls_{{A, S, 0, 2}, {A, S, 0, 3}, {B, S, 1, 4}, {C, S, 2, 5}}));
  Fwd(0, 0, 0.5f);
  EXPECT_TRUE(Calls().empty());
  Fwd(3, 0, 10);  // an empty row sees nothing
  Fwd(4, 0, 10);
  Fwd(-1, 0, 10);
  VkePvsNodeForAllLinkedFwd(0x399, 0, 0, 10, kScript, 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PvsWalkFixture, TypeFilterAndMembersOfAnyKind) {
  MbrMember base(VKE_MODULE_ID_RTTI), child(VKE_MODULE_ID_RTTI), other(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(base, 0x3A0, -1);
  ASSERT_NE(MemberBytesLoad(0x3A0, base.Bytes()), 0u);
  child.RefList({0x3A0});
  MbrRttiRecord(child, 0x3A1, 0);
  ASSERT_NE(MemberBytesLoad(0x3A1, child.Bytes()), 0u);
  MbrRttiRecord(other, 0x3A2, -1);
  ASSERT_NE(MemberBytesLoad(0x3A2, other.Bytes()), 0u);
  Placed(VKE_MODULE_ID_ACTOR, kA, {0, 0, 0}, 0, 0x3A1);
  Placed(VKE_MODULE_ID_ACTOR, kB, {0, 0, 0}, 0, 0x3A2);
  Placed(VKE_MODULE_ID_ACTOR, kC, {0, 0, 0});
  VkePvsNodeMbrAdd(kSet, 0, kA, 0, 1);
  VkePvsNodeMbrAdd(kSet, 0, kB, 0, 2);
  VkePvsNodeMbrAdd(kSet, 0, kC, 0, 3);
  // A type member listed, then unloaded: the plain walks still call out for it.
  VkePvsNodeMbrAdd(kSet, 1, 0x3A2, 0, 4);
  const int S = kSet;
  Fwd(0, 0, 0, 0x3A0);
  Calls_ got = Calls();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0][3], 3) << "newest first among equal priorities";
  EXPECT_EQ(got[1][3], 1);
  EXPECT_EQ(got[2][3], 4) << "a type member of no type passes";
  VkiWorldMbrGet(0x3A2)->refCount = 1;  // B's type reference let go
  VkeWorldMbrUnload(0x3A2);
  ASSERT_EQ(VkiWorldMbrGet(0x3A2), nullptr);
  Fwd(1, 0, 0);
  got = Calls();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::vector<int>{0x3A2, S, 1, 4}));
  // The cone walks take loaded actors only.
  const RwV3d eye = {0, 0, -50};
  VkePvsNodeForAllLinkedVisFwd(kSub, kSet, 1, 0, 0, kScript, 0, &eye, &kAhead, 180);
  got = Calls();
  ASSERT_EQ(got.size(), 3u);
  for (auto& call : got) EXPECT_NE(call[1], 0x3A2);
}

TEST_F(PvsWalkFixture, RenderDrawsOpaqueThenTranslucentBackwards) {
  Placed(VKE_MODULE_ID_CAMERA, kCam, {0, 0, 0});
  Placed(VKE_MODULE_ID_TERRAIN, kTerrain, {0, 0, 0});
  for (uint32_t g : {kA, kB, kC, kD, kE, kF}) Placed(VKE_MODULE_ID_ACTOR, g, {0, 0, 0});
  gPvsOpacity = {{kA, 1.0f}, {kB, 0.5f}, {kC, 1.0f}, {kD, 0.25f}, {kE, 1.5f}, {kF, 0.5f}};
  VkePvsNodeMbrAdd(kSet, 0, kA, 0, 10);
  VkePvsNodeMbrAdd(kSet, 0, kTerrain, 1, 5);
  VkePvsNodeMbrAdd(kSet, 0, kB, 2, 11);
  VkePvsNodeMbrAdd(kSet, 1, kC, 0, 12);
  VkePvsNodeMbrAdd(kSet, 1, kD, 1, 13);
  VkePvsNodeMbrAdd(kSet, 1, kE, 2, 14);
  VkePvsNodeMbrAdd(kSet, 2, kF, 0, 15);
  VkePvsNodeMbrAdd(kSet, 3, kA, 0, 99);  // not seen from node 0
  VkePvsRender(kCam);
  EXPECT_TRUE(gPvsCalls.empty()) << "a camera listed nowhere draws nothing";
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  VkePvsRender(kCam);
  const std::vector<PvsCall> want = {{'a', kA, kSet, 0, 10}, {'t', kTerrain, kSet, 0, 5},
                                     {'a', kC, kSet, 1, 12}, {'a', kF, kSet, 0, 15},
                                     {'a', kD, kSet, 0, 13}, {'a', kB, kSet, 0, 11}};
  EXPECT_EQ(gPvsCalls, want) << "above 1.0 is drawn in neither pass";
  // No translucent actor: the second pass visits nothing.
  gPvsCalls.clear();
  gPvsOpacity = {};
  VkePvsMbrDel(kSet, kE);
  VkePvsNodeMbrNodeSet(kSet, 2, kCam);
  VkePvsRender(kCam);
  const std::vector<PvsCall> opaque = {{'a', kF, kSet, 2, 15},      {'a', kA, kSet, 0, 10},
                                       {'t', kTerrain, kSet, 0, 5}, {'a', kB, kSet, 0, 11},
                                       {'a', kC, kSet, 1, 12},      {'a', kD, kSet, 1, 13}};
  EXPECT_EQ(gPvsCalls, opaque);
  gPvsCalls.clear();
  VkePvsRender(kA);  // not a camera
  EXPECT_TRUE(gPvsCalls.empty());
}

// Seen from the origin looking along +z with a 90-degree field of view (actors in node 0):
//   A (-3, 0, 10): view 16.7, side from +x 106.7     B (2, 0, 10): view 11.3, side 78.7
//   C (-6, 0, 10): view 31.0, side 121.0             D (0, 0, -16.2): behind
// Approximate (summed) distances: A 13, B 12, C 16, D 16.2. Listed at one priority, newest first:
// the walks meet D, C, B, A.
class PvsSelectFixture : public PvsWalkFixture {
 protected:
  void SetUp() override {
    PvsWalkFixture::SetUp();
    Placed(VKE_MODULE_ID_ACTOR, kA, {-3, 0, 10});
    Placed(VKE_MODULE_ID_ACTOR, kB, {2, 0, 10});
    Placed(VKE_MODULE_ID_ACTOR, kC, {-6, 0, 10});
    Placed(VKE_MODULE_ID_ACTOR, kD, {0, 0, -16.2f});
    int32_t ud = 1;
    for (uint32_t g : {kA, kB, kC, kD}) VkePvsNodeMbrAdd(kSet, 0, g, 0, ud++);
  }
};

enum Rule_ { RIGHT, LEFT, EDGE_RIGHT, EDGE_LEFT, CLOSEST, REL_ANGLE };

TEST_F(PvsSelectFixture, SelectionsOverAFixedLayout) {
  struct {
    Rule_ rule;
    uint32_t cur;
    uint32_t blocked;  // a segment to it meets another member
    uint32_t want;     // 0: no call-out
  } table[] = {
      {RIGHT, 0, 0, kA},      {RIGHT, 0, kA, kC},    {RIGHT, kA, 0, kC},     {RIGHT, kC, 0, 0},
      {RIGHT, kD, 0, kA},  // a current selection outside the cone leaves the reference at 90
      {LEFT, 0, 0, kB},       {LEFT, kB, 0, 0},      {EDGE_RIGHT, 0, 0, kC}, {EDGE_RIGHT, 0, kC, kA},
      {EDGE_LEFT, 0, 0, kB},  {CLOSEST, 0, 0, kB},   {CLOSEST, 0, kB, kA},   {CLOSEST, kD, 0, kC},
      {CLOSEST, kB, 0, kA},   {REL_ANGLE, 0, 0, kB}, {REL_ANGLE, 0, kB, kB}, {REL_ANGLE, kC, 0, kA},
      {REL_ANGLE, kD, 0, kB},
  };
  const RwV3d eye = {0, 0, 0};
  for (auto& row : table) {
    gPvsBlocker.clear();
    if (row.blocked != 0) gPvsBlocker[row.blocked] = 0x3FF;
    gPvsBlocker[kD] = kD;  // a segment that meets the member itself is clear
    switch (row.rule) {
      case RIGHT:
        VkePvsNodeForAllSelectRightVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90, row.cur);
        break;
      case LEFT:
        VkePvsNodeForAllSelectLeftVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90, row.cur);
        break;
      case EDGE_RIGHT:
        VkePvsNodeForAllSelectClosestToEdgeRightVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90);
        break;
      case EDGE_LEFT:
        VkePvsNodeForAllSelectClosestToEdgeLeftVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90);
        break;
      case CLOSEST:
        VkePvsNodeForAllSelectClosestVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90, row.cur);
        break;
      case REL_ANGLE:
        VkePvsNodeForAllSelectRelToAngleVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90, row.cur);
        break;
    }
    Calls_ got = Calls();
    const int ud = row.want == kA ? 1 : row.want == kB ? 2 : row.want == kC ? 3 : 4;
    if (row.want == 0)
      EXPECT_TRUE(got.empty()) << "rule " << row.rule << " cur " << std::hex << row.cur;
    else
      EXPECT_EQ(got, (Calls_{{int(kSub), int(row.want), int(kSet), 0, ud}}))
          << "rule " << row.rule << " cur " << std::hex << row.cur << " blocked " << row.blocked;
  }
  // A side angle of 0 never wins the edge rule, even in a cone that takes everything.
  VkiPvsMbrDelAll(kSet, kA);
  VkiPvsMbrDelAll(kSet, kB);
  VkiPvsMbrDelAll(kSet, kC);
  VkiPvsMbrDelAll(kSet, kD);
  Placed(VKE_MODULE_ID_ACTOR, kE, {5, 0, 0});
  VkePvsNodeMbrAdd(kSet, 0, kE, 0, 5);
  VkePvsNodeForAllSelectClosestToEdgeLeftVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 360);
  EXPECT_EQ(Calls().size(), 1u) << "side angle 180 from -x";
  VkePvsNodeForAllSelectClosestToEdgeRightVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 360);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PvsSelectFixture, ConeWalks) {
  const RwV3d eye = {0, 0, 0};
  const int S = kSet, Sub = kSub, A = kA, B = kB, C = kC, D = kD, E = kE;
  VkePvsNodeForAllLinkedVisFwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90);
  EXPECT_EQ(Calls(), (Calls_{{Sub, C, S, 0, 3}, {Sub, B, S, 0, 2}, {Sub, A, S, 0, 1}}));
  // Just outside the cone (view 51.3): a wide actor's angular radius brings it in.
  Placed(VKE_MODULE_ID_ACTOR, kE, {10, 0, 8});
  VkePvsNodeMbrAdd(kSet, 1, kE, 0, 5);
  VkePvsNodeForAllLinkedVisFwd(kSub, kSet, 1, 0, 1, kScript, 0, &eye, &kAhead, 90);
  EXPECT_EQ(Calls().size(), 3u);
  gPvsRadius[kE] = 3.0f;
  VkePvsNodeForAllLinkedVisFwd(kSub, kSet, 1, 0, 1, kScript, 0, &eye, &kAhead, 90);
  EXPECT_EQ(Calls().front(), (std::vector<int>{Sub, E, S, 1, 5}));
  VkePvsMbrDel(kSet, kE);
  // Backward: C's line of sight is blocked; D is behind, but the eye lies inside its sphere.
  gPvsBlocker[kC] = 0x3FF;
  gPvsRadius[kD] = 20.0f;
  VkePvsNodeForAllLinkedVisBwd(kSub, kSet, 0, 0, 1, kScript, 0, &eye, &kAhead, 90);
  EXPECT_EQ(Calls(), (Calls_{{Sub, D, S, 0, 4}, {Sub, B, S, 0, 2}, {Sub, A, S, 0, 1}}));
  // Within a radius, strictly, and never the subscriber.
  const RwV3d near = {0, 0, 10};
  VkePvsNodeForAllLinkedRadiusVisFwd(kB, kSet, 0, 0, 1, kScript, 0, &near, 3.5f);
  EXPECT_EQ(Calls(), (Calls_{{B, A, S, 0, 1}}));
  VkePvsNodeForAllLinkedRadiusVisFwd(kB, kSet, 0, 0, 1, kScript, 0, &near, 3.0f);
  EXPECT_TRUE(Calls().empty());
}

// The bridge hands a selection global its 8 integer and pointer arguments and 3 floats.
TEST_F(PvsSelectFixture, SelectionGlobalsTakeAllTheirArguments) {
  Lua("VkgPvsNodeForAllSelectRightVisFwd(992, 768, 0, 0, 1, 1008, 0, 0, 0, 0, 0, 0, 0, 1, 90, 784)");
  EXPECT_EQ(Calls(), (Calls_{{int(kSub), int(kC), int(kSet), 0, 3}}))
      << "curSelect A (784) moved the reference";
  Lua("VkgPvsNodeForAllSelectClosestVisFwd(992, 768, 0, 0, 1, 1008, 0, 0, 0, 0, 0, 0, 0, 1, 90, 785)");
  EXPECT_EQ(Calls(), (Calls_{{int(kSub), int(kA), int(kSet), 0, 1}}));
  EXPECT_TRUE(gPvsErrors.empty()) << gPvsErrors.front();
}

// Call-outs that unlist or destroy what they are handed, or the set itself, under the sanitizer.
TEST_F(PvsWalkFixture, CallOutsMayUnlistOrDestroyWhatTheyAreHanded) {
  Placed(VKE_MODULE_ID_ACTOR, kA, {0, 0, 0});
  Placed(VKE_MODULE_ID_ACTOR, kB, {0, 0, 0});
  Placed(VKE_MODULE_ID_ACTOR, kC, {0, 0, 0});
  auto listAll = [] {
    VkePvsNodeMbrAdd(kSet, 0, kA, 0, 1);
    VkePvsNodeMbrAdd(kSet, 0, kB, 1, 2);
    VkePvsNodeMbrAdd(kSet, 1, kC, 0, 3);
  };
  listAll();
  Lua("function f03f0(m, s, node, u) n = n + 1; calls[n] = {m, s, node, u}; VkgPvsNodeMbrDel(s, node, m) "
      "end");
  Fwd(0, 0, 10);
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_TRUE(List(0).empty()) << "the marked listings are freed once the walk ends";
  EXPECT_TRUE(List(1).empty());
  // A nested walk inside the call-out: the inner walk's end frees nothing the outer one holds.
  listAll();
  Lua("function f03f0(m, s, node, u) n = n + 1; calls[n] = {m, s, node, u}; VkgPvsNodeMbrDel(s, node, m);"
      " if n == 1 then VkgPvsNodeForAllLinkedBwd(s, 0, 0, 10, 1009, 0) end end");
  Fwd(0, 0, 10);
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_TRUE(List(0).empty());
  // Destroying the member it is handed (its destroy unlists it).
  listAll();
  Lua("function f03f0(m, s, node, u) n = n + 1; calls[n] = {m, s, node, u}; VkgWorldMbrUnload(m) end");
  VkePvsNodeForAllLinkedBwd(kSet, 0, 0, 10, kScript, 0);
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_EQ(VkiWorldMbrGet(kB), nullptr);
  EXPECT_TRUE(List(0).empty());
  // Destroying the set (no member holds a reference on it): the walk stops at once.
  for (uint32_t g : {kA, kB, kC}) Placed(VKE_MODULE_ID_ACTOR, g, {0, 0, 0}, 0, 0, false);
  listAll();
  Lua("function f03f0(m, s, node, u) n = n + 1; calls[n] = {m, s, node, u}; VkgWorldMbrUnload(s) end");
  Fwd(0, 0, 10);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Set(), nullptr);
  // And the same from a draw of the render walk (the camera names the set but the test takes its
  // reference back, so the unload destroys it).
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  Placed(VKE_MODULE_ID_CAMERA, kCam, {0, 0, 0});
  VkiWorldMbrGet(kSet)->refCount = 1;
  listAll();
  VkePvsNodeMbrNodeSet(kSet, 0, kCam);
  static const PvsOutOps_ kUnloading = {kPvsTestOps.actorOpacityGet, kPvsTestOps.actorRadiusGet,
                                        [](uint32_t guid, uint32_t pvs, int32_t node, int32_t ud) {
                                          gPvsCalls.push_back({'a', guid, pvs, node, ud});
                                          VkeWorldMbrUnload(pvs);
                                        },
                                        kPvsTestOps.terrainRender, kPvsTestOps.lineSegTest};
  PvsOutOpsSet(&kUnloading);
  VkePvsRender(kCam);
  EXPECT_EQ(gPvsCalls.size(), 1u);
  EXPECT_EQ(Set(), nullptr);
}

}  // namespace
