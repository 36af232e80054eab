// The queries over a depth-3 world database of areas naming collision meshes: segment queries in
// both walk orders, box-only meshes, exclusion and misses, the getters, the slide, static and
// moving spheres, and the ellipsoid's collide and slide.
#include <cfloat>
#include <cmath>

#include "Tests/Source/Probe/ProbeTestFixture.h"

namespace {

constexpr uint32_t kNear = 0x10, kFar = 0x11, kWall = 0x12, kBox = 0x13, kBoxBeyond = 0x14;
constexpr uint32_t kA = 0x40, kB = 0x41, kC = 0x42;

class ProbeQuery : public ProbeFixture {
 protected:
  void SetUp() override {
    ProbeFixture::SetUp();
    World();
    ASSERT_TRUE(Load(ProbeTriAtZ(kNear, 5.0f)));
    ASSERT_TRUE(Load(ProbeTriAtZ(kFar, 10.0f)));
    ASSERT_TRUE(Load(ProbeWallAtX(kWall, 3.0f)));
    ASSERT_TRUE(Load(ProbeBoxOnly(kBox, {0, 0, 3}, {1, 1, 1})));
    ASSERT_TRUE(Load(ProbeBoxOnly(kBoxBeyond, {0, 0, 15}, {1, 1, 1})));
  }
  const RwV3d origin_{0, 0, 0}, ahead_{0, 0, 20};
};

// Every mesh box here straddles x = 0, so each member lands in the root cell, where the member filed
// last is walked first.
TEST_F(ProbeQuery, TheNearerTriangleMeshWinsInBothWalkOrders) {
  for (bool nearFirst : {true, false}) {
    VkiWorldMbrUnload(kA);
    VkiWorldMbrUnload(kB);
    ASSERT_NE(Place(nearFirst ? kB : kA, nearFirst ? kFar : kNear), nullptr);
    ASSERT_NE(Place(nearFirst ? kA : kB, nearFirst ? kNear : kFar), nullptr);
    EXPECT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), kA) << nearFirst;
    EXPECT_FLOAT_EQ(VkeProbeCbDistUnitsGet(), 5.0f);
    EXPECT_FLOAT_EQ(VkeProbeCbDistFactorGet(), 0.25f);
    ExpectV3dNear(VkeProbeCbNormalGet(), {0, 0, -1});
    EXPECT_EQ(VkeProbeLineSegTestExclude(&origin_, &ahead_, kA), kB);
    EXPECT_FLOAT_EQ(VkeProbeCbDistUnitsGet(), 10.0f);
  }
}

TEST_F(ProbeQuery, ALaterBoxOnlyMeshReplacesAHitItsShortenedSegmentStillMeets) {
  ASSERT_NE(Place(kC, kBoxBeyond), nullptr);  // walked last: beyond the shortened segment
  ASSERT_NE(Place(kB, kBox), nullptr);        // walked second: meets the segment cut at z = 5
  ASSERT_NE(Place(kA, kNear), nullptr);       // walked first
  EXPECT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), kB);
  // The box-only getters: entered through its minimum z face.
  EXPECT_FLOAT_EQ(VkeProbeCbDistUnitsGet(), 2.0f);
  EXPECT_FLOAT_EQ(VkeProbeCbDistFactorGet(), 0.1f);
  ExpectV3dNear(VkeProbeCbNormalGet(), {0, 0, -1});
  // Walked before the triangle mesh, the box is replaced by it.
  VkiWorldMbrUnload(kA);
  VkiWorldMbrUnload(kB);
  ASSERT_NE(Place(kA, kNear), nullptr);
  ASSERT_NE(Place(kB, kBox), nullptr);
  EXPECT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), kA);
}

TEST_F(ProbeQuery, ExclusionMissesAndNoWorld) {
  ASSERT_NE(Place(kA, kNear), nullptr);
  EXPECT_EQ(VkeProbeLineSegTestExclude(&origin_, &ahead_, kA), 0u);
  RwV3d aside{50, 0, 0}, v{1, 0, 0};
  EXPECT_EQ(VkeProbeLineSegTest(&origin_, &aside), 0u);
  EXPECT_EQ(VkeProbeCbDistUnitsGet(), 0.0f);
  EXPECT_EQ(VkeProbeCbDistFactorGet(), 0.0f);
  EXPECT_EQ(VkeProbeCbNormalGet(), nullptr);
  EXPECT_EQ(VkeProbeCbSlideVectorGet(&v), nullptr);
  RwV3d shortSeg{0, 0, 4};
  EXPECT_EQ(VkeProbeLineSegTest(&origin_, &shortSeg), 0u) << "the mesh lies beyond the segment's end";
  VkeWorldDbDestroyAll();
  EXPECT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), 0u);
  EXPECT_EQ(VkeProbeSphereStaticTestExclude(&origin_, 100.0f, 0), 0u);
  RwV3d r{1, 1, 1}, g{0, -1, 0};
  ExpectV3dNear(VkeProbeElipsoidTest(&origin_, &r, &ahead_, &g), {0, -1, 20});
}

// The hit is looked up again on every getter: once its member or mesh is gone there is no hit.
TEST_F(ProbeQuery, GettersAfterAnUnloadGiveNoHit) {
  ASSERT_NE(Place(kA, kNear), nullptr);
  ASSERT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), kA);
  VkiWorldMbrUnload(kA);
  EXPECT_EQ(VkeProbeCbDistUnitsGet(), 0.0f);
  EXPECT_EQ(VkeProbeCbNormalGet(), nullptr);
  ASSERT_NE(Place(kA, kNear), nullptr);
  ASSERT_EQ(VkeProbeLineSegTest(&origin_, &ahead_), kA);
  VkeObjHdrRec_* area = VkiWorldMbrGet(kA);
  area->refArr[0] = kWall + 0x100;  // its reference now names nothing loaded
  EXPECT_EQ(VkeProbeCbDistFactorGet(), 0.0f);
  area->refArr[0] = kNear;
}

TEST_F(ProbeQuery, AMovedAndTurnedMemberIsHitInItsOwnFrame) {
  // The near triangle (own z = 5) turned so its own +z is world +x, at x = 5: its plane is x = 10.
  ASSERT_NE(Place(kA, kNear, {5, 0, 0}, {0, 90, 0}), nullptr);
  RwV3d east{20, 0, 0};
  ASSERT_EQ(VkeProbeLineSegTest(&origin_, &east), kA);
  EXPECT_NEAR(VkeProbeCbDistUnitsGet(), 10.0f, 1e-4f);
  ExpectV3dNear(VkeProbeCbNormalGet(), {0, 0, -1}, 1e-4f);  // in the mesh's own axes
}

TEST_F(ProbeQuery, BoxOnlyFaceNormalWithOrWithoutDistanceFirst) {
  ASSERT_TRUE(Load(ProbeBoxOnly(0x15, {5, 0, 0}, {1, 1, 1})));
  ASSERT_NE(Place(kA, 0x15), nullptr);
  RwV3d east{10, 0, 0};
  ASSERT_EQ(VkeProbeLineSegTest(&origin_, &east), kA);
  ExpectV3dNear(VkeProbeCbNormalGet(), {-1, 0, 0});
  EXPECT_FLOAT_EQ(VkeProbeCbDistUnitsGet(), 4.0f);
  ASSERT_EQ(VkeProbeLineSegTest(&origin_, &east), kA);
  EXPECT_FLOAT_EQ(VkeProbeCbDistUnitsGet(), 4.0f);
  EXPECT_FLOAT_EQ(VkeProbeCbDistFactorGet(), 0.4f);
  ExpectV3dNear(VkeProbeCbNormalGet(), {-1, 0, 0});
  // A segment starting inside: distance 0, factor 1, no normal.
  RwV3d inside{5, 0, 0};
  ASSERT_EQ(VkeProbeLineSegTest(&inside, &east), kA);
  EXPECT_EQ(VkeProbeCbDistUnitsGet(), 0.0f);
  EXPECT_EQ(VkeProbeCbDistFactorGet(), 1.0f);
  EXPECT_EQ(VkeProbeCbNormalGet(), nullptr);
}

TEST_F(ProbeQuery, SlideAlongTheHitSurface) {
  ASSERT_NE(Place(kA, kWall), nullptr);
  RwV3d east{5, 0, 0};
  struct Case {
    RwV3d v, want;
  } cases[] = {
      {{1, 0, 1}, {0, 0, 1}}, {{-2, 3, 0}, {0, 3, 0}}, {{1, 0, 0.05f}, {0, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}};
  for (Case& c : cases) {
    ASSERT_EQ(VkeProbeLineSegTest(&origin_, &east), kA);
    EXPECT_EQ(VkeProbeCbSlideVectorGet(&c.v), &c.v);
    ExpectV3dNear(&c.v, c.want);
  }
}

// Two walls meeting in a crease at a 20-degree angle, the segment's origin inside the wedge near
// both: each slid velocity runs along one wall into the other, losing only cos 20 of its length at
// each turn, so without a bound the slides would go on for some 48 levels. They stop at the sixth,
// on the wall hit second.
TEST_F(ProbeQuery, SlidesInACreaseStopAtTheSixthLevel) {
  const float half = 10.0f * 3.14159265f / 180.0f, s = std::sin(half), c = std::cos(half);
  const RwV3d crease{0, 0, 10}, end1{-30 * s, 0, 10 - 30 * c}, end2{30 * s, 0, 10 - 30 * c};
  ASSERT_TRUE(Load(ProbeTriMesh(0x16,
                                {{crease.x, -10, crease.z},
                                 {crease.x, 10, crease.z},
                                 {end1.x, -10, end1.z},
                                 {end1.x, 10, end1.z},
                                 {end2.x, -10, end2.z},
                                 {end2.x, 10, end2.z}},
                                {{{0, 1, 2}}, {{1, 3, 2}}, {{0, 4, 1}}, {{1, 4, 5}}})));
  ASSERT_NE(Place(kA, 0x16), nullptr);
  const RwV3d from{0, 0, 8};
  RwV3d v{0.5f, 0, 20};
  ASSERT_EQ(VkeProbeLineSegTest(&from, &v), kA);
  // The first slide is along the wall on the +x side, normal (c, 0, s).
  float along = v.x * c + v.z * s;
  float first = std::sqrt(v.x * v.x + v.z * v.z - along * along);
  ASSERT_EQ(VkeProbeCbSlideVectorGet(&v), &v);
  float turn = std::cos(2.0f * half);
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), first * std::pow(turn, 5.0f), 1e-3f);
  EXPECT_NEAR(v.x * c - v.z * s, 0.0f, 1e-4f) << "tangent to the wall on the -x side, hit sixth";
}

TEST_F(ProbeQuery, StaticSphereTouchesStrictlyAndGivesNormals) {
  ASSERT_NE(Place(kA, kNear), nullptr);
  RwV3d at{0, 0, 4};
  EXPECT_EQ(VkeProbeSphereStaticTestExclude(&at, 1.0f, 0), 0u) << "exactly at radius distance";
  EXPECT_EQ(VkeProbeSphereStaticTestExclude(&at, 1.01f, 0), kA);
  ExpectV3dNear(VkeProbeSphereCbNormalGet(), {0, 0, -1});  // (P1 - P0) x (P2 - P0)
  EXPECT_EQ(VkeProbeSphereStaticTestExclude(&at, 1.01f, kA), 0u);
  // A box-only mesh: the normal from the mesh's centre to the query's.
  ASSERT_NE(Place(kB, kBoxBeyond), nullptr);
  RwV3d nearBox{0, 1.5f, 16.5f};
  EXPECT_EQ(VkeProbeSphereStaticTestExclude(&nearBox, 1.0f, 0), kB);
  ExpectV3dNear(VkeProbeSphereCbNormalGet(), {0, 0.7071068f, 0.7071068f});
}

TEST_F(ProbeQuery, MovingSphereMeetsTheNearestTriangle) {
  RwV3d still{0, 0, 0}, start{0, 0, 4.5f};
  for (bool nearFirst : {true, false}) {
    VkiWorldMbrUnload(kA);
    VkiWorldMbrUnload(kB);
    ASSERT_NE(Place(nearFirst ? kB : kA, nearFirst ? kFar : kNear), nullptr);
    ASSERT_NE(Place(nearFirst ? kA : kB, nearFirst ? kNear : kFar), nullptr);
    EXPECT_EQ(VkeProbeSphereSweptTest(&origin_, 1.0f, &ahead_), kA) << nearFirst;
    ExpectV3dNear(VkeProbeSphereCbNormalGet(), {0, 0, -1});
    EXPECT_FLOAT_EQ(probeInfo.colDistance, 4.0f) << "in radius units";
  }
  EXPECT_EQ(VkeProbeSphereSweptTest(&start, 1.0f, &still), 0u) << "no movement: no member, even overlapping";
  // The same mesh twice at one place: the later in walk order wins the tie.
  VkiWorldMbrUnload(kA);
  VkiWorldMbrUnload(kB);
  ASSERT_NE(Place(kA, kNear), nullptr);
  ASSERT_NE(Place(kB, kNear), nullptr);
  EXPECT_EQ(VkeProbeSphereSweptTest(&origin_, 1.0f, &ahead_), kA);
}

TEST_F(ProbeQuery, EllipsoidCollideAndSlide) {
  ASSERT_NE(Place(kA, kWall), nullptr);
  const RwV3d zero{0, 0, 0};
  struct Case {
    const char* what;
    RwV3d radii, velocity, gravity, want;
  } cases[] = {
      {"straight into the wall stops 0.005 radius units short",
       {0.5f, 1, 1},
       {5, 0, 0},
       zero,
       {(6.0f - 1.005f) * 0.5f, 0, 0}},
      {"at 45 degrees it slides along", {1, 1, 1}, {5, 0, 5}, zero, {2.0f - 0.005f / 1.4142136f, 0, 5}},
      {"a remainder below 0.005 ends the move",
       {1, 1, 1},
       {2.5f, 0, 0.024f},
       zero,
       {1.995f, 0, 0.798f * 0.024f}},
      {"a remainder above it moves on", {1, 1, 1}, {2.5f, 0, 0.026f}, zero, {1.995f, 0, 0.026f}},
      {"gravity moves after the velocity", {1, 1, 1}, {0, 0, 12}, {5, 0, 0}, {5, 0, 12}},
      {"away from the wall", {1, 1, 1}, {-5, 0, 0}, {0, -2, 0}, {-5, -2, 0}},
  };
  for (const Case& c : cases) {
    RwV3d* got = VkeProbeElipsoidTest(&zero, &c.radii, &c.velocity, &c.gravity);
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_NEAR(got->x, c.want.x, 1e-4f) << c.what;
    EXPECT_NEAR(got->y, c.want.y, 1e-4f) << c.what;
    EXPECT_NEAR(got->z, c.want.z, 1e-4f) << c.what;
  }
}

// Zero radii divide by zero: the position comes back NaN rather than the query failing.
TEST_F(ProbeQuery, ZeroRadiiGiveANanPosition) {
  ASSERT_NE(Place(kA, kWall), nullptr);
  const RwV3d zero{0, 0, 0}, v{5, 0, 0}, flat{0, 1, 1};
  for (const RwV3d* radii : {&zero, &flat}) {
    RwV3d* got = VkeProbeElipsoidTest(&zero, radii, &v, &zero);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(std::isnan(got->x));
  }
}

// 257 members share the wall mesh; 256 of them are moved far above it (the quadtree files them by
// the mesh's stored box all the same). Only the first 256 in walk order are tested.
TEST_F(ProbeQuery, OnlyTheFirst256CollidersAreTested) {
  const RwV3d zero{0, 0, 0}, r{1, 1, 1}, v{5, 0, 0};
  for (bool realFirst : {false, true}) {
    VkiWorldMbrDestroyAll();
    World();
    ASSERT_TRUE(Load(ProbeWallAtX(kWall, 3.0f)));
    for (uint32_t i = 0; i < 257; ++i) {
      bool real = realFirst ? i == 256 : i == 0;  // filed last is walked first
      ASSERT_NE(Place(0x100 + i, kWall, real ? zero : RwV3d{0, 1000, 0}), nullptr);
    }
    RwV3d* got = VkeProbeElipsoidTest(&zero, &r, &v, &zero);
    EXPECT_NEAR(got->x, realFirst ? 1.995f : 5.0f, 1e-4f) << realFirst;
  }
}

}  // namespace
