// The saturating float-to-integer conversion against the console's rules.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Base/Saturate.h"

// Compares VkSatS32 and VkSatU32 with inputs at and around the integer limits. In range the
// fraction is dropped toward zero, beyond it the nearer limit is returned, and NaN gives INT32_MIN
// when signed but 0 when unsigned.
TEST(Saturate, SignedTruncatesAndClamps) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int32_t out;
  } cases[] = {
      {3.9f, 3},
      {-3.9f, -3},
      {0.5f, 0},
      {-0.5f, 0},
      {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MAX},
      {1e20f, INT32_MAX},
      {inf, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
      {-1e20f, INT32_MIN},
      {-inf, INT32_MIN},
      {std::nanf(""), INT32_MIN},
  };
  // 2147483520 is 2^31 - 128, the largest float below 2^31, so it converts exactly while the next
  // float up clamps.
  for (const Case& c : cases) EXPECT_EQ(VkSatS32(c.in), c.out) << c.in;
}

TEST(Saturate, UnsignedClampsNegativesToZero) {
  struct Case {
    float in;
    uint32_t out;
  } cases[] = {
      {-1.0f, 0u},
      {-0.9f, 0u},
      {3.9f, 3u},
      {4294967040.0f, 4294967040u},
      {4294967296.0f, UINT32_MAX},
      {1e30f, UINT32_MAX},
      {std::nanf(""), 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(VkSatU32(c.in), c.out) << c.in;
}

TEST(Saturate, DoubleBoundsAreExact) {
  EXPECT_EQ(VkSatS32(2147483647.9), INT32_MAX);
  EXPECT_EQ(VkSatS32(2147483646.5), 2147483646);
  EXPECT_EQ(VkSatS32(-2147483648.9), INT32_MIN);
  EXPECT_EQ(VkSatU32(4294967295.5), UINT32_MAX);
}
