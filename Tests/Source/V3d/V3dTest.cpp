// 3-D vectors: result records, angles, rotation by a quaternion.
#include <gtest/gtest.h>

#include "Source/V3d/V3d.h"

// Checks the 3-D vector functions for angles in degrees, arithmetic and rotation. Angle results
// have pitch in x and heading in y. Functions returning a vector reuse one record per operation,
// so the tests copy a result before calling the same function again.
TEST(V3d, PointToPointAngles) {
  const RwV3d o{0, 0, 0}, up{0, 1, 0}, right{1, 0, 0}, near{0.001f, 0.001f, 0.001f};
  RwV3d a = *VkeV3dPtToPtAbsAngCalc(&o, &up);
  EXPECT_NEAR(a.x, 90.0f, 1e-4f);
  EXPECT_EQ(a.y, 0.0f);
  a = *VkeV3dPtToPtAbsAngCalc(&o, &right);
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_NEAR(a.y, 90.0f, 1e-4f);
  // A point this close has no usable direction, so both angles are 0.
  a = *VkeV3dPtToPtAbsAngCalc(&o, &near);
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.y, 0.0f);
  const RwV3d pyr{10, 200, 5};
  // The target's angles (0, 90, 0) less the given ones: 0 - 10, 90 - 200 and 0 - 5.
  a = *VkeV3dPtToPtRelAngCalc(&o, &right, &pyr);
  EXPECT_NEAR(a.x, -10.0f, 1e-4f);
  EXPECT_NEAR(a.y, -110.0f, 1e-4f);  // no wrapping
  EXPECT_EQ(a.z, -5.0f);
}

TEST(V3d, ArithmeticRecordsAndNulls) {
  const RwV3d a{1, 2, 3}, b{-4, 5, 6};
  RwV3d* first = VkeV3dAdd(&a, &b);
  EXPECT_EQ(VkeV3dAdd(&a, &a), first);
  // a + a gives 3 + 3; the earlier sum of 9 is gone.
  EXPECT_EQ(first->z, 6.0f);
  RwV3d c = *VkeV3dProductCross(&a, &b);
  EXPECT_EQ(c.x, 2 * 6 - 3 * 5.0f);
  EXPECT_EQ(c.y, 3 * -4 - 1 * 6.0f);
  EXPECT_EQ(c.z, 1 * 5 - 2 * -4.0f);
  const RwV3d o{0, 0, 0}, p{1, -2, 3};
  // The sum of the sizes 1, 2 and 3, unlike the 2-D version.
  EXPECT_EQ(VkeV3dDistApproxGet(&o, &p), 6.0f);
  RwV3d z{0, 0, 0};
  EXPECT_EQ(VkeV3dNormalize(&z), &z);
  EXPECT_EQ(z.x, 0.0f);
  // Factors outside 0 to 1 give the nearer end.
  EXPECT_EQ(VkeV3dBlend(&a, &b, -0.5f)->x, 1.0f);
  EXPECT_EQ(VkeV3dBlend(&a, &b, 1.5f)->x, -4.0f);
  // Null operands give null, or 0 where the result is a number.
  EXPECT_EQ(VkeV3dAdd(nullptr, &a), nullptr);
  EXPECT_EQ(VkeV3dProductDot(&a, nullptr), 0.0f);
  EXPECT_EQ(VkeV3dVectQuatRot(&z, nullptr), nullptr);
}

TEST(V3d, RotationByQuaternionAndItsScale) {
  const float h = 0.70710677f;
  const VkeQuat_ yaw90{{0, h, 0}, h};  // 90 degrees about +Y
  RwV3d v{0, 0, 1};
  // Turns the vector in place: +Z goes to +X.
  VkeV3dVectQuatRot(&v, &yaw90);
  EXPECT_NEAR(v.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
  // The quaternion is not normalised, so its scale enters squared.
  const VkeQuat_ doubled{{0, 2 * h, 0}, 2 * h};  // modulus 2 scales by 4
  v = RwV3d{0, 0, 1};
  VkeV3dVectQuatRot(&v, &doubled);
  EXPECT_NEAR(v.x, 4.0f, 1e-5f);
}
