// The primitive tests: segment against triangle from both sides, point to triangle against
// brute-force sampling in all seven regions, sphere against triangle and box, outcodes, the
// box-only mesh's face test, the frame change and the swept sphere's lowest root.
#include <cfloat>
#include <cmath>
#include <random>

#include "Source/Quat/Quat.h"
#include "Source/V3d/V3d.h"
#include "Tests/Source/Probe/ProbeTestFixture.h"

namespace {

// A right triangle in the z = 0 plane with its legs on the axes, so x + y <= 4 bounds it and
// expected values can be worked by hand. (P1 - P0) x (P2 - P0) points along +z, which makes
// positive z the front.
const RwV3d kP0{0, 0, 0}, kP1{4, 0, 0}, kP2{0, 4, 0};

// A segment is an origin and a full-length direction, and t is the fraction of that direction:
// from z = 2 with direction -4 the plane is met at t = 0.5. Edges and corners count as hits. The
// test does not stop at the segment's end, as the last case shows with t = 4, so a caller has to
// compare t with 1 itself.
TEST(ProbePrim, SegmentAgainstTriangle) {
  struct Case {
    const char* what;
    VkeLine_ seg;
    bool hit;
    float t;
  } cases[] = {
      {"from the front", {{1, 1, 2}, {0, 0, -4}}, true, 0.5f},
      {"from the back", {{1, 1, -1}, {0, 0, 4}}, true, 0.25f},
      {"through an edge", {{2, 0, 1}, {0, 0, -2}}, true, 0.5f},
      {"through a corner", {{4, 0, 1}, {0, 0, -2}}, true, 0.5f},
      {"beyond the hypotenuse", {{2.1f, 2.1f, 1}, {0, 0, -2}}, false, 0},
      {"pointing away", {{1, 1, 2}, {0, 0, 4}}, false, 0},
      {"in the plane", {{-1, 1, 0}, {5, 0, 0}}, false, 0},
      {"nearly parallel (|det| <= 1e-6)", {{-1, 1, 1e-3f}, {5, 0, -1e-7f}}, false, 0},
      {"beyond the end: t above 1", {{1, 1, 8}, {0, 0, -2}}, true, 4.0f},
  };
  for (const Case& c : cases) {
    // Reset for each case to a value that no case expects, so a result left from the case before
    // cannot match.
    float t = -1.0f;
    EXPECT_EQ(ProbeSegTriTest(&c.seg, &kP0, &kP1, &kP2, &t), c.hit) << c.what;
    if (c.hit) {
      EXPECT_FLOAT_EQ(t, c.t) << c.what;
    }
  }
}

// Returns the smallest squared distance from q to a grid of points on the triangle. The grid holds
// only points of the triangle, so apart from rounding the result is never below the true minimum.
float BruteForce(const RwV3d& q, const RwV3d& a, const RwV3d& b, const RwV3d& c) {
  float best = FLT_MAX;
  const int n = 400;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j) {
      // Because i + j <= n, s + t stays at most 1 and p cannot leave the triangle. On the kP
      // triangle, i = 100 and j = 200 give s = 0.25, t = 0.5 and p = (1, 2, 0).
      float s = float(i) / n, t = float(j) / n;
      RwV3d p{a.x + s * (b.x - a.x) + t * (c.x - a.x), a.y + s * (b.y - a.y) + t * (c.y - a.y),
              a.z + s * (b.z - a.z) + t * (c.z - a.z)};
      float d = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
      best = std::fmin(best, d);
    }
  return best;
}

// Points over every region of the parameter plane: inside (0), beyond each edge (1 the hypotenuse,
// 3 and 5 the legs) and beyond each corner (2, 4, 6), above and below the plane; and a skewed
// triangle at random points.
TEST(ProbePrim, PointToTriangleMatchesSampling) {
  const RwV3d points[] = {{1, 1, 0.5f}, {3, 3, 1},  {-1, 6, -2}, {-2, 2, 1}, {-1, -1, 0.3f},
                          {2, -3, -1},  {6, -1, 2}, {0, 0, 0},   {2, 2, 0},  {0.5f, 0.5f, -3}};
  for (const RwV3d& q : points) {
    float got = ProbePtToTriDistanceSquare(&q, &kP0, &kP1, &kP2);
    float want = BruteForce(q, kP0, kP1, kP2);
    EXPECT_GE(got, 0.0f);
    // The tolerance grows with the squared distance but keeps 2e-3 as a floor, which the points on
    // the triangle need because their expected value is 0.
    EXPECT_NEAR(got, want, 2e-3f * (1.0f + want)) << q.x << " " << q.y << " " << q.z;
    EXPECT_LE(got, want + 1e-5f) << "never further than a sampled point";
  }
  // The fixed seed makes a failing point come up again on the next run.
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> u(-6.0f, 6.0f);
  const RwV3d a{1, -2, 0.5f}, b{3, 2, -1}, c{-2, 1, 2};
  for (int i = 0; i < 200; ++i) {
    RwV3d q{u(rng), u(rng), u(rng)};
    float want = BruteForce(q, a, b, c);
    EXPECT_NEAR(ProbePtToTriDistanceSquare(&q, &a, &b, &c), want, 2e-3f * (1.0f + want));
  }
}

TEST(ProbePrim, SpheresTouchStrictlyInsideTheirRadius) {
  // The first centre is 2 from the plane, equal to its radius. The corner sphere is nearest to P0,
  // at about 1.414 against 1.5.
  RwSphere atRadius{{1, 1, 2}, 2.0f}, inside{{1, 1, 2}, 2.001f}, corner{{-1, -1, 0}, 1.5f};
  EXPECT_FALSE(ProbeSphereTriStaticTest(&atRadius, &kP0, &kP1, &kP2)) << "exactly at radius distance";
  EXPECT_TRUE(ProbeSphereTriStaticTest(&inside, &kP0, &kP1, &kP2));
  EXPECT_TRUE(ProbeSphereTriStaticTest(&corner, &kP0, &kP1, &kP2));
  // The box lists its maximum corner first. The edge sphere below is about 1.4142 from the edge at
  // (1, 1), just under its radius of 1.415.
  VkeBBox_ box{{1, 1, 1}, {-1, -1, -1}};
  RwSphere faceTouch{{3, 0, 0}, 2.0f}, faceIn{{3, 0, 0}, 2.01f}, edge{{2, 2, 0}, 1.415f},
      centre{{0, 0, 0}, 0.0f};
  EXPECT_FALSE(ProbeAabbSphereChk(&box, &faceTouch));
  EXPECT_TRUE(ProbeAabbSphereChk(&box, &faceIn));
  EXPECT_TRUE(ProbeAabbSphereChk(&box, &edge));
  EXPECT_FALSE(ProbeAabbSphereChk(&box, &centre)) << "a zero radius touches nothing, not even inside";
}

// Each box face has its own bit, and codes add up for a point beyond several faces. In x and y the
// maximum side has the lower bit, but in z the minimum side does. A point on a face is not beyond
// it.
TEST(ProbePrim, OutcodeBits) {
  const RwV3d lo{-1, -1, -1}, hi{1, 1, 1};
  struct Case {
    RwV3d p;
    uint32_t code;
  } cases[] = {{{0, 0, 0}, 0},  {{2, 0, 0}, 1},     {{-2, 0, 0}, 2},   {{0, 2, 0}, 4},
               {{0, -2, 0}, 8}, {{0, 0, -2}, 0x10}, {{0, 0, 2}, 0x20}, {{2, -2, 2}, 1 | 8 | 0x20},
               {{1, 1, 1}, 0}};
  for (const Case& c : cases) EXPECT_EQ(ProbeCalcOutCode(&lo, &hi, &c.p), c.code) << c.p.x << c.p.y << c.p.z;
}

// The box-only mesh's face test: the face the origin lies beyond, its normal, distance and factor.
TEST(ProbePrim, SegmentAgainstABoxFace) {
  // In the passing-by case the line meets x = 4 at y = 2 and y = 1 at x = 8, both outside the
  // faces, so it misses.
  VkeBBox_ box{{6, 1, 1}, {4, -1, -1}};
  struct Case {
    const char* what;
    VkeLine_ seg;
    bool hit;
    RwV3d normal;
    float distance, factor;
    uint32_t flags;
  } cases[] = {
      {"min x face", {{0, 0, 0}, {10, 0, 0}}, true, {-1, 0, 0}, 4.0f, 0.4f, 0x1C},
      {"max x face", {{8, 0.5f, 0}, {-4, 0, 0}}, true, {1, 0, 0}, 2.0f, 0.5f, 0x1C},
      {"min y face, x beyond too", {{5, -3, 0}, {0, 4, 0}}, true, {0, -1, 0}, 2.0f, 0.5f, 0x1C},
      {"max z face at an edge", {{6, 0, 3}, {0, 0, -4}}, true, {0, 0, 1}, 2.0f, 0.5f, 0x1C},
      {"starting inside", {{5, 0, 0}, {10, 0, 0}}, true, {9, 9, 9}, 0.0f, 1.0f, 0},
      {"both ends beyond the max x face: the record untouched",
       {{7, 0, 0}, {1, 5, 0}},
       false,
       {9, 9, 9},
       0.0f,
       0.0f,
       0},
      {"passing by: the last face tried leaves its normal",
       {{0, 3, 0}, {10, -2.5f, 0}},
       false,
       {0, 1, 0},
       0.0f,
       1.0f,
       0},
  };
  for (const Case& c : cases) {
    ProbeInfoRec_ info{};
    // The 9s show whether a normal was written. Together with the zeroed factor they separate a
    // miss that leaves the record alone from one that tried faces and left a factor of 1.
    info.colNormal = {9, 9, 9};
    EXPECT_EQ(ProbeLineSegAabbTest(&box, &c.seg, &info), c.hit) << c.what;
    // The flags are set only when a face was hit. Starting inside also returns true, but with
    // flags 0 and no normal, so the return value alone does not promise a normal.
    EXPECT_EQ(info.flag, c.flags) << c.what;
    EXPECT_FLOAT_EQ(info.colDistance, c.distance) << c.what;
    EXPECT_FLOAT_EQ(info.colFactor, c.factor) << c.what;
    EXPECT_EQ(info.colNormal.x, c.normal.x) << c.what;
    EXPECT_EQ(info.colNormal.y, c.normal.y) << c.what;
    EXPECT_EQ(info.colNormal.z, c.normal.z) << c.what;
  }
}

// Segments go into the member's frame: minus its position, turned back by its orientation, no scale.
TEST(ProbePrim, SegmentIntoTheMembersFrame) {
  VkeTransformRec_ tf{};
  tf.posWs = {10, 0, 0};
  // A scale other than 1 shows that it is ignored: if it were divided out, the local origin would
  // not come back at z = 2.
  tf.scale = {3, 3, 3};
  RwV3d axis{0, 1, 0};
  tf.orientWs = *VkeQuatConvertFromAxisAngleDeg(&axis, 90.0f);
  RwV3d ahead{0, 0, 1};
  VkeV3dVectQuatRot(&ahead, &tf.orientWs);  // the member's own +z in world axes
  // Built from the member's own +z, so the expected result holds whichever way a positive angle
  // turns. The position is taken from the origin only; the direction is just turned.
  VkeLine_ world{{10 + 2 * ahead.x, 0, 2 * ahead.z}, {ahead.x, 1, ahead.z}}, local;
  ProbeRotateLineToObjSpace(&local, &world, &tf);
  ExpectV3dNear(&local.origin, {0, 0, 2});
  ExpectV3dNear(&local.direction, {0, 1, 1});
}

// The arguments are the quadratic's a, b and c, then an exclusive upper limit. The smaller root
// wins if it is positive and below the limit; otherwise the larger is tried, as with roots -1 and
// 2.
TEST(ProbePrim, LowestRootWithinTheLimit) {
  float root = -1.0f;
  EXPECT_TRUE(GetLowestRoot(1, -3, 2, 5, &root));  // roots 1 and 2
  EXPECT_EQ(root, 1.0f);
  EXPECT_TRUE(GetLowestRoot(1, -3, 2, 1.5f, &root) && root == 1.0f);
  EXPECT_TRUE(GetLowestRoot(1, -1, -2, 5, &root) && root == 2.0f) << "-1 is behind";
  EXPECT_FALSE(GetLowestRoot(1, -3, 2, 1.0f, &root)) << "the limit itself is out";
  EXPECT_FALSE(GetLowestRoot(1, 0, 1, 5, &root)) << "no real root";
  // The discriminant is 0 here, so checking its sign does not reject the case. The false result
  // depends on range comparisons that fail for NaN, and rewriting them in negated form could turn
  // this into a hit.
  EXPECT_FALSE(GetLowestRoot(0, 0, -1, 5, &root)) << "no movement: both roots are NaN";
}

}  // namespace
