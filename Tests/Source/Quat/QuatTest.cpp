// Quaternions: conversions in both directions, thresholds, interpolation and the result records.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "Source/Quat/Quat.h"

namespace {

// Compares component by component, so q and -q count as different although they are one rotation.
// A tolerance of 0 asks for equal values.
void ExpectQuat(const VkeQuat_& q, float x, float y, float z, float w, float tol = 1e-6f) {
  EXPECT_NEAR(q.imag.x, x, tol);
  EXPECT_NEAR(q.imag.y, y, tol);
  EXPECT_NEAR(q.imag.z, z, tol);
  EXPECT_NEAR(q.real, w, tol);
}

const RwV3d kX{1, 0, 0}, kY{0, 1, 0};

}  // namespace

TEST(Quat, AxisAngleNormalisesOnlyOffUnitAxes) {
  const RwV3d twoY{0, 2, 0}, almostY{0, 1.000001f, 0};
  // The axis has length 2. Used as it is, it would give y = 1.414 instead of sin 45 = 0.7071.
  ExpectQuat(*VkeQuatConvertFromAxisAngleDeg(&twoY, 90.0f), 0, 0.70710677f, 0, 0.70710677f);
  // This axis is close enough to unit length to skip normalising, which the exact comparison
  // shows. The result is copied because conversions return a pointer to a record that later calls
  // overwrite.
  VkeQuat_ q = *VkeQuatConvertFromAxisAngleDeg(&almostY, 180.0f);
  EXPECT_EQ(q.imag.y, 1.000001f * std::sin(0.017453292f * 90.0f));  // used unchanged
}

TEST(Quat, EulerRoundTripsIncludingGimbalLock) {
  const RwV3d pitch90{90, 0, 0}, yaw90{0, 90, 0};
  VkeQuat_ e = *VkeQuatConvertFromEulerAngDeg(&pitch90);
  VkeQuat_ a = *VkeQuatConvertFromAxisAngleDeg(&kX, 90.0f);
  // A turn about x alone must match the axis and angle conversion exactly, hence the zero
  // tolerance.
  ExpectQuat(e, a.imag.x, a.imag.y, a.imag.z, a.real, 0.0f);

  VkeQuat_ g = *VkeQuatConvertFromEulerAngDeg(&yaw90);
  float r = 2.0f * (g.imag.x * g.imag.z - g.real * g.imag.y);
  // Rounding leaves the sine one float short of -1, so a gimbal lock check that compared with
  // exactly -1 would miss this case.
  EXPECT_EQ(std::bit_cast<uint32_t>(r), 0xBF7FFFFFu);
  RwV3d back = *VkeQuatConvertToEulerAngDeg(&g);
  EXPECT_NEAR(back.x, 0.0f, 1e-4f);
  // An arcsine of that value would give about 89.98 degrees, so an exact 90 shows that the lock
  // branch ran. There x and z turn about the same axis and only their combination is known, so z
  // is set to 0.
  EXPECT_EQ(back.y, 90.0f);
  EXPECT_EQ(back.z, 0.0f);

  const RwV3d mixed{20, 30, 40};
  RwV3d m = *VkeQuatConvertToEulerAngDeg(VkeQuatConvertFromEulerAngDeg(&mixed));
  EXPECT_NEAR(m.x, 20.0f, 1e-3f);
  EXPECT_NEAR(m.y, 30.0f, 1e-3f);
  EXPECT_NEAR(m.z, 40.0f, 1e-3f);
}

TEST(Quat, MatrixConversions) {
  // The length is not 1, and the conversion does not divide by it first. The unit formula gives
  // right = (1 - 2, 2) = (-1, 2), and the row is then normalised by sqrt(5) to (-0.447, 0.894).
  const VkeQuat_ skew{{0, 0, 1}, 1};
  RwMatrix m = *VkeQuatConvertToMatrix(&skew);
  EXPECT_NEAR(m.right.x, -0.4472136f, 1e-6f);
  EXPECT_NEAR(m.right.y, 0.8944272f, 1e-6f);
  EXPECT_NEAR(m.up.x, -0.8944272f, 1e-6f);
  EXPECT_NEAR(m.up.y, -0.4472136f, 1e-6f);
  EXPECT_EQ(m.at.z, 1.0f);
  EXPECT_EQ(m.flags, 3u);

  const VkeQuat_ id{{0, 0, 0}, 1};
  const RwV3d unit{1, 1, 1}, stretch{2, 1, 1};
  // A scale of 1 on each axis keeps the flags of a plain rotation, while a stretch on one axis
  // clears them.
  EXPECT_EQ(VkeQuatConvertToMatrixScaled(&id, &unit)->flags, 3u);
  RwMatrix* s = VkeQuatConvertToMatrixScaled(&id, &stretch);
  EXPECT_EQ(s->flags, 0u);
  EXPECT_EQ(s->right.x, 2.0f);

  // A half turn about y has trace -1, so 1 + trace is 0 and w cannot be the divisor. The y
  // candidate gives 1 + 1 + 1 + 1 = 4, and y = sqrt(4) / 2 = 1.
  RwMatrix half{};
  half.right = {-1, 0, 0};
  half.up = {0, 1, 0};
  half.at = {0, 0, -1};
  ExpectQuat(*VkeQuatConvertFromMatrix(&half), 0, 1, 0, 0);

  VkeQuat_ q = *VkeQuatConvertFromAxisAngleDeg(&kY, 50.0f);
  VkeQuat_ back = *VkeQuatConvertFromMatrix(VkeQuatConvertToMatrix(&q));
  ExpectQuat(back, q.imag.x, q.imag.y, q.imag.z, q.real, 1e-6f);
  // The check goes by the matrix's address, not its contents: the conversion's own record passes
  // and a local matrix does not.
  EXPECT_TRUE(QuatMatrixScriptOwnedChk(VkeQuatConvertToMatrix(&q)));
  EXPECT_FALSE(QuatMatrixScriptOwnedChk(&half));
}

// One rotation per candidate of the matrix conversion (W, X, Y, Z), in both orders: a wrong sign
// or index in any branch's formulas breaks its round trip. Quaternion and negation are one rotation.
TEST(Quat, MatrixRoundTripsThroughEveryCandidate) {
  const RwV3d kZ{0, 0, 1}, oblique{1, 1, 1};
  struct Case {
    const RwV3d* axis;
    float angle;
  } cases[] = {{&oblique, 40.0f}, {&kX, 170.0f}, {&kY, 170.0f}, {&kZ, 170.0f}, {&oblique, 200.0f}};
  // At 40 degrees w = cos 20 = 0.94 is the largest component. At 170 it falls to 0.087 and the
  // axis component leads. At 200 about the oblique axis w is negative and x, y and z are nearly
  // equal.
  for (const Case& c : cases) {
    const VkeQuat_ q = *VkeQuatConvertFromAxisAngleDeg(c.axis, c.angle);
    const RwMatrix m = *VkeQuatConvertToMatrix(&q);
    VkeQuat_ back = *VkeQuatConvertFromMatrix(&m);
    // A negative dot product means the conversion returned the other sign of the same rotation, so
    // it is flipped before comparing.
    if (VkeQuatProductDot(&back, &q) < 0.0f) VkeQuatNegate(&back);
    ExpectQuat(back, q.imag.x, q.imag.y, q.imag.z, q.real, 2e-6f);
    // Comparing the matrices needs no sign fix. m is a copy, so this second conversion does not
    // overwrite it.
    const RwMatrix again = *VkeQuatConvertToMatrix(VkeQuatConvertFromMatrix(&m));
    const RwV3d* rows[] = {&m.right, &m.up, &m.at};
    const RwV3d* rowsAgain[] = {&again.right, &again.up, &again.at};
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(rowsAgain[r]->x, rows[r]->x, 2e-6f) << c.angle << " row " << r;
      EXPECT_NEAR(rowsAgain[r]->y, rows[r]->y, 2e-6f) << c.angle << " row " << r;
      EXPECT_NEAR(rowsAgain[r]->z, rows[r]->z, 2e-6f) << c.angle << " row " << r;
    }
  }
}

TEST(Quat, AngleAndAxisExtraction) {
  const VkeQuat_ minusOne{{0, 0, 0}, -1}, id{{0, 0, 0}, 1};
  // Twice the arccosine of -1 is 360 degrees, which comes back as 0. Likewise 270 below comes back
  // as -90.
  EXPECT_EQ(VkeQuatAngleDegExtract(&minusOne), 0.0f);
  EXPECT_NEAR(VkeQuatAngleDegExtract(VkeQuatConvertFromAxisAngleDeg(&kX, 270.0f)), -90.0f, 1e-3f);
  VkeQuat_ neg = *VkeQuatConvertFromAxisAngleDeg(&kX, -90.0f);
  // A turn of -90 about x reads as 90 about -x, so the angle and the axis are only meaningful
  // together.
  EXPECT_NEAR(VkeQuatAngleDegExtract(&neg), 90.0f, 1e-3f);
  RwV3d axis = *VkeQuatAxisExtract(&neg);
  EXPECT_NEAR(axis.x, -1.0f, 1e-6f);
  // The identity has no axis of its own, and the x axis is returned in its place.
  axis = *VkeQuatAxisExtract(&id);
  EXPECT_EQ(axis.x, 1.0f);
  const VkeQuat_ drifted{{0, 0, 0}, 1.0001f};
  EXPECT_EQ(VkeQuatAngleRadExtract(&drifted), 0.0f);  // limited, no NaN
}

TEST(Quat, BlendTakesTheShortWayAndEndsUnnegated) {
  const VkeQuat_ id{{0, 0, 0}, 1}, minusOne{{0, 0, 0}, -1};
  // The dot product is -1, so one end is negated for the blend. Without that the halfway sum would
  // be zero.
  ExpectQuat(*VkeQuatBlend(&id, &minusOne, 0.5f), 0, 0, 0, 1);
  // At t = 1 the end is returned as given, with its own sign, so the components may jump there
  // although the rotation does not.
  ExpectQuat(*VkeQuatBlend(&id, &minusOne, 1.0f), 0, 0, 0, -1, 0.0f);
  VkeQuat_ a = *VkeQuatConvertFromAxisAngleDeg(&kY, 0.0f);
  VkeQuat_ b = *VkeQuatConvertFromAxisAngleDeg(&kY, 0.4f);  // dot above 0.99999: linear
  VkeQuat_ lin = *VkeQuatBlend(&a, &b, 0.5f);
  // The linear midpoint lies on the chord, about 0.9999985 long, and is not normalised afterwards.
  EXPECT_NE(VkeQuatModulus(&lin), 1.0f);
  VkeQuat_ c = *VkeQuatConvertFromAxisAngleDeg(&kY, 90.0f);
  VkeQuat_ mid = *VkeQuatBlend(&a, &c, 0.5f);
  // At 90 degrees apart the blend follows the arc. A plain average would have w = 0.854 and read
  // as about 63 degrees.
  EXPECT_NEAR(VkeQuatAngleDegExtract(&mid), 45.0f, 1e-3f);
}

TEST(Quat, InPlaceOperationsAndZeroes) {
  VkeQuat_ zero{{0, 0, 0}, 0};
  ExpectQuat(*VkeQuatInverse(&zero), 0, 0, 0, 0, 0.0f);
  ExpectQuat(*VkeQuatNormalize(&zero), 0, 0, 0, 0, 0.0f);
  VkeQuat_ nearId{{0.01f, 0, 0}, 0.99995f};
  VkeQuat_ before = nearId;
  // With w this close to 1 the power is skipped and the input stays as it was; raised to 7, x
  // would be about 0.07.
  VkeQuatPow(&nearId, 7.0f);
  ExpectQuat(nearId, before.imag.x, before.imag.y, before.imag.z, before.real, 0.0f);
  VkeQuat_ q = *VkeQuatConvertFromAxisAngleDeg(&kY, 60.0f);
  VkeQuat_ p = q;
  VkeQuatPow(&p, 2.0f);
  EXPECT_NEAR(VkeQuatAngleDegExtract(&p), 120.0f, 1e-3f);
  VkeQuat_ l = q;
  VkeQuatExp(VkeQuatLog(&l));
  ExpectQuat(l, q.imag.x, q.imag.y, q.imag.z, q.real, 1e-6f);
  EXPECT_EQ(VkeQuatScale(nullptr, 2.0f), nullptr);
  EXPECT_EQ(VkeQuatModulus(nullptr), 0.0f);
}

TEST(Quat, BuiltOnOperationsOverwriteTheirRecords) {
  VkeQuat_ q{{0, 0, 0}, 1};
  VkeQuatRotAxisAngleDeg(&q, &kY, 90.0f);
  const VkeQuat_ other{{1, 0, 0}, 0};
  // product points at the record of the cross product, which the rotation below also uses, so a
  // caller has to copy a result before calling anything built on it.
  VkeQuat_* product = VkeQuatProductCross(&other, &other);
  VkeQuatRotAxisAngleDeg(&q, &kY, 90.0f);
  ExpectQuat(*product, q.imag.x, q.imag.y, q.imag.z, q.real, 0.0f);  // holds the rotation product
  VkeQuat_* blend = VkeQuatBlend(&other, &other, 0.5f);
  const VkeQuat_ id{{0, 0, 0}, 1};
  // Squad ends with a blend, so the blend record now holds its result instead of the earlier one.
  VkeQuat_ squad = *VkeQuatSquad(&id, &id, &id, &q, 0.5f);
  ExpectQuat(*blend, squad.imag.x, squad.imag.y, squad.imag.z, squad.real, 0.0f);
  // A vector product uses no other record.
  VkeQuatProductCross(&other, &other);
  // The record was just refilled with i * i = -1, which differs from the vector product, so a
  // stray write would show.
  VkeQuat_ saved = *product;
  const RwV3d v{1, 2, 3};
  VkeQuatQuatV3dMul(&q, &v);
  ExpectQuat(*product, saved.imag.x, saved.imag.y, saved.imag.z, saved.real, 0.0f);
}

TEST(Quat, LookAtTurnsZOntoTheDirectionAndKeepsTheLastForZero) {
  const RwV3d dir{1, 1, 1};
  VkeQuat_ q = *VkeQuatConvertFromLookAt(&dir);
  // The direction has length sqrt(3) and is normalised inside, so each component of the at row is
  // 0.577.
  RwMatrix m = *VkeQuatConvertToMatrix(&q);
  const float k = 1.0f / std::sqrt(3.0f);
  EXPECT_NEAR(m.at.x, k, 1e-5f);
  EXPECT_NEAR(m.at.y, k, 1e-5f);
  EXPECT_NEAR(m.at.z, k, 1e-5f);
  const RwV3d zero{0, 0, 0};
  // A zero direction gives no rotation to compute, so the last result is returned. This relies on
  // the call above having set it.
  VkeQuat_ again = *VkeQuatConvertFromLookAt(&zero);
  ExpectQuat(again, q.imag.x, q.imag.y, q.imag.z, q.real, 0.0f);
}
