// The box tests: overlap with touching included, and the segment's separating-axis test.
#include <gtest/gtest.h>

#include <cfloat>

#include "Source/Probe/Probe.h"

namespace {

// Checks box against box and segment against box with small hand-made cases, in which touching
// counts as contact. Box takes the low corner first and swaps the pair, because VkeBBox_ stores
// sup before inf. A segment is a start and an offset: {{-1, 1, 1}, {4, 0, 0}} ends at x = 3.
VkeBBox_ Box(RwV3d inf, RwV3d sup) {
  return VkeBBox_{sup, inf};
}

TEST(ProbeBox, BoxesOverlapTouchingIncluded) {
  VkeBBox_ a = Box({0, 0, 0}, {1, 1, 1});
  struct Case {
    VkeBBox_ b;
    bool overlap;
  } cases[] = {
      {Box({0.5f, 0.5f, 0.5f}, {2, 2, 2}), true},
      {Box({1, 1, 1}, {2, 2, 2}), true},
      {Box({1.01f, 0, 0}, {2, 1, 1}), false},
      {Box({0, -2, 0}, {1, -0.01f, 1}), false},
      {Box({0, 0, -3}, {1, 1, -1}), false},
      {Box({-5, -5, -5}, {5, 5, 5}), true},
      {Box({0.2f, -FLT_MAX, 0.2f}, {0.3f, FLT_MAX, 0.3f}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VkiProbeAabbAabbTest(&a, &c.b), c.overlap) << c.b.inf.x << " " << c.b.inf.y << " " << c.b.inf.z;
    // The same pair the other way round: the answer must not depend on argument order.
    EXPECT_EQ(VkiProbeAabbAabbTest(&c.b, &a), c.overlap);
  }
}

TEST(ProbeBox, SegmentAgainstBox) {
  // The two diagonals near the corner (2, 2) overlap the box on both x and y, so comparing ranges
  // cannot decide them. Along the first x + y is 4.1, beyond the corner's 4, and it misses; along
  // the second it is 3.9 and it clips.
  VkeBBox_ box = Box({0, 0, 0}, {2, 2, 2});
  struct Case {
    const char* what;
    VkeLine_ seg;
    bool meets;
  } cases[] = {
      {"through the middle", {{-1, 1, 1}, {4, 0, 0}}, true},
      {"ends short of the box", {{-3, 1, 1}, {2.5f, 0, 0}}, false},
      {"ends exactly on a face", {{-3, 1, 1}, {3, 0, 0}}, true},
      {"starts inside", {{1, 1, 1}, {0.1f, 0, 0}}, true},
      {"passes beside along y", {{-1, 3, 1}, {4, 0, 0}}, false},
      {"grazes an edge", {{-1, 2, 1}, {4, 0, 0}}, true},
      {"diagonal past a corner: only a cross axis separates", {{3, -1, 1}, {0, 4, 0}}, false},
      {"diagonal near the corner, missing", {{1.5f, 2.6f, 1}, {2, -2, 0}}, false},
      {"diagonal clipping the corner", {{1.5f, 2.4f, 1}, {2, -2, 0}}, true},
      {"behind, pointing away", {{-1, 1, 1}, {-4, 0, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(VkiProbeSegAabbTest(&c.seg, &box), c.meets) << c.what;
}

// The quadtree's cells are columns from -FLT_MAX to FLT_MAX: y never separates, whatever the
// segment's height or slope.
TEST(ProbeBox, UnboundedColumnIgnoresHeight) {
  VkeBBox_ column = Box({0, -FLT_MAX, 0}, {1, FLT_MAX, 1});
  VkeLine_ high{{0.5f, 1e30f, 0.5f}, {0.1f, 5, 0}};
  // Falls from y = 100 to y = 50 while x goes from -1 to 2, crossing the column's 0 to 1.
  VkeLine_ slope{{-1, 100, 0.5f}, {3, -50, 0}};
  VkeLine_ flat{{-1, 0, 0.5f}, {3, 0, 0}};
  // Starts at x = 2 and moves away to 3, so x alone separates it.
  VkeLine_ beside{{2, 0, 0.5f}, {1, 9, 0}};
  EXPECT_TRUE(VkiProbeSegAabbTest(&high, &column));
  EXPECT_TRUE(VkiProbeSegAabbTest(&slope, &column));
  EXPECT_TRUE(VkiProbeSegAabbTest(&flat, &column));
  EXPECT_FALSE(VkiProbeSegAabbTest(&beside, &column));
}

}  // namespace
