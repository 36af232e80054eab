// Trigonometry: the inverse functions' clamps, 2-D rotation and barycentric coordinates.
#include <cmath>

#include <gtest/gtest.h>

#include "Source/Trig/Trig.h"

// Every function at 1, -1, 2, -2 and 5: the exact boundaries must take the constants too, since the
// library's own asin(1) is not the clamps' 1.570795.
TEST(Trig, InverseClampsReturnConstantsWithoutTheLibrary) {
  struct Case {
    float (*fn)(float);
    float atOrAbove1, atOrBelowMinus1;
  } cases[] = {
      {VkeTrigASinDeg, 90.0f, -90.0f},
      {VkeTrigASinRad, 1.570795f, -1.570795f},
      {VkeTrigACosDeg, 0.0f, 180.0f},
      {VkeTrigACosRad, 0.0f, 3.14159f},
  };
  // The count is taken before the loop, so an unchanged count after it proves that none of the
  // clamped calls reached the library. The values are compared exactly, because a result that is
  // merely close could still come from the library.
  int before = TrigLibCallCount();
  for (const Case& c : cases) {
    for (float x : {1.0f, 2.0f, 5.0f}) EXPECT_EQ(c.fn(x), c.atOrAbove1) << x;
    for (float x : {-1.0f, -2.0f}) EXPECT_EQ(c.fn(x), c.atOrBelowMinus1) << x;
  }
  EXPECT_EQ(TrigLibCallCount(), before);
  EXPECT_NEAR(VkeTrigASinDeg(0.5f), 30.0f, 1e-4f);
  // An input of 0.5 lies inside the clamps, so it must add exactly one library call, which also
  // shows that the counter works.
  EXPECT_EQ(TrigLibCallCount(), before + 1);
}

TEST(Trig, DegreeForwardFunctionsAndQuadrants) {
  EXPECT_NEAR(VkeTrigSinDeg(90.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(VkeTrigCosDeg(180.0f), -1.0f, 1e-6f);
  // The first argument is y: (1, -1) is up and left, 135 degrees, while swapped arguments would
  // give -45.
  EXPECT_NEAR(VkeTrigATan2Deg(1.0f, -1.0f), 135.0f, 1e-4f);
  EXPECT_NEAR(VkeTrigATan2Deg(-1.0f, -1.0f), -135.0f, 1e-4f);
  EXPECT_EQ(VkeTrigHyp(3.0f, 4.0f), 5.0f);
}

TEST(Trig, RotationTurnsClockwiseWithYUp) {
  RwV2d p{1.0f, 0.0f};
  EXPECT_EQ(VkeTrig2dRot(&p, 90.0f), &p);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, -1.0f, 1e-6f);
}

TEST(Trig, BarycentricCornersCentroidAndDegenerate) {
  const RwV2d a{0, 0}, b{4, 0}, c{0, 4};
  RwV3d w = *VkeTrigTriPointToBary(&a, &a, &b, &c);
  EXPECT_NEAR(w.x, 1.0f, 1e-6f);
  EXPECT_NEAR(w.y, 0.0f, 1e-6f);
  EXPECT_NEAR(w.z, 0.0f, 1e-6f);
  const RwV2d centroid{4.0f / 3, 4.0f / 3};
  w = *VkeTrigTriPointToBary(&centroid, &a, &b, &c);
  EXPECT_NEAR(w.x, 1.0f / 3, 1e-5f);
  EXPECT_NEAR(w.y, 1.0f / 3, 1e-5f);
  EXPECT_NEAR(w.z, 1.0f / 3, 1e-5f);
  // The weights are 0.125, 0.25 and 0.625, so every corner counts in the way back: x = 0.25 * 4
  // and y = 0.625 * 4.
  const RwV2d p{1.0f, 2.5f};
  RwV2d back = *VkeTrigTriBaryToPoint(VkeTrigTriPointToBary(&p, &a, &b, &c), &a, &b, &c);
  EXPECT_NEAR(back.x, p.x, 1e-5f);
  EXPECT_NEAR(back.y, p.y, 1e-5f);
  // These two points and a lie on one line, so the triangle has no area to divide by and all
  // weights must be exactly 0.
  const RwV2d line1{1, 1}, line2{2, 2};
  w = *VkeTrigTriPointToBary(&p, &a, &line1, &line2);
  EXPECT_EQ(w.x, 0.0f);
  EXPECT_EQ(w.y, 0.0f);
  EXPECT_EQ(w.z, 0.0f);
}
