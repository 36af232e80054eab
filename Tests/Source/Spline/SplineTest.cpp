// Splines: sampling position, direction and orientation by ratio, the accumulated knots, the
// refused records and what a missing member returns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/Shell/Shell.h"
#include "Source/Spline/Spline.h"
#include "Source/Spline/SplineLocal.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrNodeNet.h"

namespace {

// Each test writes a spline record in memory, loads it under one shared id and checks the sampled
// values by hand-worked numbers. The sampling calls return pointers into results that outlive the
// call, so a failed lookup can be seen to leave the last answer in place.
constexpr uint32_t kSpline = 0x40;

class SplineTest : public ::testing::Test {
 protected:
  // Clearing the world on both sides of a test lets every test reuse the same id.
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiSplineModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
  // Returns 0 when the record is refused. The default cpCnt of -1 writes the real number of
  // points; another value puts a false count in the record.
  uint32_t Load(const std::vector<RwV3d>& points, int64_t cpCnt = -1) {
    MbrMember m(VKE_MODULE_ID_SPLINE);
    MbrSplineRecord(m, kSpline, -1, 3, points, cpCnt);
    return MemberBytesLoad(kSpline, m.Bytes());
  }
};

void ExpectV3d(const RwV3d* v, RwV3d want, const char* what) {
  ASSERT_NE(v, nullptr) << what;
  EXPECT_NEAR(v->x, want.x, 1e-5f) << what;
  EXPECT_NEAR(v->y, want.y, 1e-5f) << what;
  EXPECT_NEAR(v->z, want.z, 1e-5f) << what;
}

TEST_F(SplineTest, SamplesTheSegmentsByRatio) {
  // The last term is three points of 12 bytes each.
  ASSERT_EQ(Load({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}), 5u + 1u + 16u + 36u);
  // Three points make two segments, so ratio 0.75 is 1.5 segments: halfway along the second, at z
  // 5. Ratios outside 0 to 1 clamp to the ends, and NaN gives the start.
  struct {
    float ratio;
    RwV3d pos;
  } table[] = {{0.25f, {5, 0, 0}},
               {0.5f, {10, 0, 0}},
               {1.0f, {10, 0, 10}},
               {7.0f, {10, 0, 10}},
               {-3.0f, {0, 0, 0}},
               {0.75f, {10, 0, 5}},
               {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}}};
  for (auto& row : table) ExpectV3d(VkeSplinePosGet(kSpline, row.ratio), row.pos, "position");
  // Tangents are not normalised: they keep the segment's length of 10.
  ExpectV3d(VkeSplineTangentGet(kSpline, 0.9f), {0, 0, 10}, "tangent in the second segment");
  ExpectV3d(VkeSplineTangentGet(kSpline, 1.0f), {0, 0, 10}, "the last tangent copies the one before");
  ExpectV3d(VkeSplineTangentGet(kSpline, 0.1f), {10, 0, 0}, "tangent in the first segment");
  // Along +X: a quarter turn about +Y.
  VkeQuat_* q = VkeSplineOrientGet(kSpline, 0.1f);
  EXPECT_NEAR(q->imag.y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q->real, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q->imag.x, 0.0f, 1e-6f);
  EXPECT_NEAR(q->imag.z, 0.0f, 1e-6f);
}

TEST_F(SplineTest, OrientationPitchesTowardsARisingSegment) {
  ASSERT_NE(Load({{0, 0, 0}, {0, 10, 10}}), 0u);
  // Along +Z and up at 45 degrees: a pitch of -45 degrees about +X, +Z turned onto the segment.
  VkeQuat_* q = VkeSplineOrientGet(kSpline, 0.5f);
  // A quaternion holds half the angle, so 45 degrees appears as 0.3926991 radians.
  float s = std::sin(-0.3926991f), c = std::cos(-0.3926991f);
  EXPECT_NEAR(q->imag.x, s, 1e-6f);
  EXPECT_NEAR(q->real, c, 1e-6f);
  EXPECT_NEAR(q->imag.y, 0.0f, 1e-6f);
}

TEST_F(SplineTest, KnotsAreAccumulated) {
  // Coincident points show that knot spacing follows the point count, not distance.
  ASSERT_NE(Load(std::vector<RwV3d>(7, RwV3d{0, 0, 0})), 0u);
  const SplineRec_* spline = SplineGet(kSpline);
  ASSERT_NE(spline, nullptr);
  // Adding sixths in floats lands one step above 5.0f / 6.0f, so the exact comparison tells
  // accumulation from division.
  EXPECT_EQ(spline->knotVectList[5], 0.833333373f);
  EXPECT_EQ(spline->knotVectList[6], 1.0f);
  EXPECT_EQ(spline->order, 2u);
  EXPECT_EQ(spline->type, 3u);
}

TEST_F(SplineTest, MissingSplinesGiveThePreviousResult) {
  ASSERT_NE(Load({{0, 0, 0}, {10, 0, 0}}), 0u);
  VkeSplinePosGet(kSpline, 0.3f);
  // The 0.9 is ignored: 3 is still the 0.3 sample.
  ExpectV3d(VkeSplinePosGet(0x41, 0.9f), {3, 0, 0}, "previous position");
  VkeSplineTangentGet(kSpline, 0.3f);
  ExpectV3d(VkeSplineTangentGet(0x41, 0.9f), {10, 0, 0}, "previous tangent");
}

TEST_F(SplineTest, RecordsWithoutTwoPointsOrOverrunningTheFileAreRefused) {
  EXPECT_EQ(Load({{1, 2, 3}}), 0u);
  EXPECT_EQ(Load({}), 0u);
  EXPECT_EQ(Load({{0, 0, 0}, {1, 0, 0}}, 3), 0u) << "a third point the file does not hold";
  // The product is 0x300000000, whose low 32 bits are 0, so a 32-bit size check would let it
  // through.
  EXPECT_EQ(Load({{0, 0, 0}, {1, 0, 0}}, 0x40000000), 0u) << "12 x cpCnt beyond 32 bits";
  EXPECT_EQ(VkiWorldMbrGet(kSpline), nullptr);
}

}  // namespace
