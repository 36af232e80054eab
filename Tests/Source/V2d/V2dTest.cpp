// 2-D vectors: result records, angles with the single 360 correction, distances.
#include <gtest/gtest.h>

#include "Source/V2d/V2d.h"

// Checks angles, distances, blending and the shared result records against values worked out by
// hand. Operations that return a vector write it to a record of their own and return its address,
// so a result has to be read or copied before the same operation runs again.
TEST(V2d, RelativeAngleCorrectsOnceOnly) {
  const RwV2d o{0, 0}, x{1, 0};
  struct Case {
    float angle, out;
  } cases[] = {{270.0f, 90.0f}, {-540.0f, 180.0f}, {-600.0f, 240.0f}, {0.0f, 0.0f}, {-90.0f, 90.0f}};
  // The vector along +x has angle 0, so the result is minus the given angle, moved by 360 if
  // needed: -270 + 360 = 90 and 600 - 360 = 240.
  for (const Case& c : cases) EXPECT_NEAR(VkeV2dPtToPtRelAngCalc(&o, &x, c.angle), c.out, 1e-4f) << c.angle;
  // Offsets this small count as the same point, giving 0 instead of 45 degrees.
  const RwV2d near{0.001f, 0.001f};
  EXPECT_EQ(VkeV2dPtToPtAbsAngCalc(&o, &near), 0.0f);
}

TEST(V2d, DistancesAndNormalise) {
  const RwV2d o{0, 0}, p{3, 4};
  // The larger offset plus half the smaller: 4 + 1.5.
  EXPECT_EQ(VkeV2dDistApproxGet(&o, &p), 5.5f);
  EXPECT_EQ(VkeV2dDistL1Get(&o, &p), 7.0f);
  EXPECT_EQ(VkeV2dDistGet(&o, &p), 5.0f);
  RwV2d z{0, 0};
  // A zero vector is left alone rather than divided by its length.
  EXPECT_EQ(VkeV2dNormalize(&z), &z);
  EXPECT_EQ(z.x, 0.0f);
  EXPECT_EQ(z.y, 0.0f);
  EXPECT_EQ(VkeV2dNormalize(nullptr), nullptr);
  EXPECT_EQ(VkeV2dLength(nullptr), 0.0f);
}

TEST(V2d, OneRecordPerOperation) {
  const RwV2d a{1, 2}, b{3, 4};
  RwV2d* first = VkeV2dAdd(&a, &b);
  RwV2d* second = VkeV2dAdd(&b, &b);
  // The second sum has overwritten the first, (4, 6), in the same record.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->x, 6.0f);
  EXPECT_NE(VkeV2dSub(&a, &b), first);
  // The factor is held to 0 to 1, so 1.5 gives b and -0.5 gives a.
  RwV2d* blend = VkeV2dBlend(&a, &b, 1.5f);
  EXPECT_EQ(blend->x, 3.0f);
  EXPECT_EQ(VkeV2dBlend(&a, &b, -0.5f)->y, 2.0f);
  EXPECT_EQ(VkeV2dBlend(&a, &b, 0.5f)->x, 2.0f);
}
