// The quadtree's walks: the box walk's visit order, the segment walk against brute force, and the
// member callbacks' arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "Source/Qt/QtLocal.h"
#include "Tests/Source/Qt/QtTestMembers.h"

namespace {

using Cell = std::tuple<int32_t, int32_t, int32_t>;  // x, z, level
std::vector<Cell> gCells;

void NodeSeen(VkeQtRec_*, int32_t x, int32_t z, int32_t level, void*, void*) {
  gCells.emplace_back(x, z, level);
}

std::vector<Cell> BoxWalk(VkeQtRec_* qt, const VkeBBox_& box) {
  gCells.clear();
  VkiQtWalkDepthFirst(qt, &box, NodeSeen, nullptr, nullptr);
  return gCells;
}

// Depth 4 over 16 x 16 units: cell coordinate 4 + v / 2. The query x 0.2..3.0, z 0.2..7.0 is
// cell x 4.1..5.5, z 4.1..7.5, enclosed by level-1 cell (1, 1) ([4, 8] x [4, 8]). Of its children
// (3, 3) and (3, 2) start at x = 6 and are skipped; (2, 3) and (2, 2) are walked with all their
// children in the order (2x+1, 2z+1), (2x, 2z+1), (2x+1, 2z), (2x, 2z), each before its parent;
// then the enclosing cell and the root.
TEST(QtWalk, BoxWalkVisitsInPostOrderThenTheAncestors) {
  VkeQtRec_* qt = VkiQtRecCreate(4, 16.0f, 16.0f);
  std::vector<Cell> expected = {{5, 7, 3}, {4, 7, 3}, {5, 6, 3}, {4, 6, 3}, {2, 3, 2}, {5, 5, 3},
                                {4, 5, 3}, {5, 4, 3}, {4, 4, 3}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}};
  EXPECT_EQ(BoxWalk(qt, QtBox(0.2f, 3.0f, 0.2f, 7.0f)), expected);
  EXPECT_EQ(BoxWalk(qt, QtBox(1.1f, 1.9f, 1.1f, 1.9f)),
            (std::vector<Cell>{{4, 4, 3}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}}))
      << "a box inside one finest cell: that cell and its ancestors only";
  std::vector<Cell> two = {{4, 5, 3}, {4, 4, 3}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}};
  EXPECT_EQ(BoxWalk(qt, QtBox(1.2f, 1.3f, 1.2f, 3.1f)), two)
      << "a box across two finest cells touches no third";
  VkiQtRecDestroy(qt);
  qt = VkiQtRecCreate(1, 16.0f, 16.0f);
  EXPECT_EQ(BoxWalk(qt, QtBox(-5.0f, 5.0f, 1.0f, 2.0f)), (std::vector<Cell>{{0, 0, 0}}));
  VkiQtRecDestroy(qt);
}

// Reference in double precision: does the segment o + t d, t in [0, 1], meet the rectangle
// [x0, x1] x [z0, z1] (slab clipping on x and z; y is unbounded)?
bool SegMeetsRect(double ox, double oz, double dx, double dz, double x0, double x1, double z0, double z1) {
  double t0 = 0.0, t1 = 1.0;
  auto slab = [&](double o, double d, double lo, double hi) {
    if (d == 0.0) return o >= lo && o <= hi;
    double a = (lo - o) / d, b = (hi - o) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  return slab(ox, dx, x0, x1) && slab(oz, dz, z0, z1);
}

// Depth 5 over 32 x 32 units: cell coordinate 8 + v / 2, 16 finest cells a side.
TEST(QtWalk, SegmentWalkVisitsExactlyTheCellsItCrosses) {
  VkeQtRec_* qt = VkiQtRecCreate(5, 32.0f, 32.0f);
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> pos(-20.0f, 20.0f), len(-12.0f, 12.0f);
  std::vector<VkeLine_> segs = {{{3.3f, 0.0f, -7.0f}, {0.0f, 5.0f, 9.0f}},
                                {{-18.0f, 2.0f, 1.7f}, {40.0f, 0.0f, 0.0f}}};
  for (int i = 0; i < 300; ++i)
    segs.push_back({{pos(rng), pos(rng), pos(rng)}, {len(rng), len(rng), len(rng)}});
  for (VkeLine_& seg : segs) {
    gCells.clear();
    VkiQtWalkSegTest(qt, &seg, nullptr, 0, 0, 0, NodeSeen, nullptr, nullptr);
    std::set<Cell> walked(gCells.begin(), gCells.end());
    ASSERT_EQ(walked.size(), gCells.size()) << "a cell visited twice";
    std::set<Cell> brute;
    double ox = 8.0 + 0.5 * seg.origin.x, oz = 8.0 + 0.5 * seg.origin.z;
    double dx = 0.5 * seg.direction.x, dz = 0.5 * seg.direction.z;
    for (int32_t level = 0; level < 5; ++level) {
      double unit = 16.0 / (1 << level);
      for (int32_t z = 0; z < (1 << level); ++z)
        for (int32_t x = 0; x < (1 << level); ++x)
          if (SegMeetsRect(ox, oz, dx, dz, x * unit, (x + 1) * unit, z * unit, (z + 1) * unit))
            brute.emplace(x, z, level);
    }
    EXPECT_EQ(walked, brute) << "segment from (" << seg.origin.x << ", " << seg.origin.z << ") by ("
                             << seg.direction.x << ", " << seg.direction.z << ")";
    if (!gCells.empty()) {
      EXPECT_EQ(gCells.back(), Cell(0, 0, 0)) << "post-order ends at the root";
    }
  }
  gCells.clear();
  VkeLine_ seg{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}};
  VkiQtWalkSegTest(qt, &seg, nullptr, 0, 0, 5, NodeSeen, nullptr, nullptr);
  VkiQtWalkSegTest(qt, &seg, nullptr, 2, 0, 1, NodeSeen, nullptr, nullptr);
  EXPECT_TRUE(gCells.empty()) << "a start cell outside the tree visits nothing";
  VkiQtRecDestroy(qt);
}

struct SegSeen {
  VkeObjHdrRec_* hdr;
  VkeLine_* seg;
  void* param;
  void* user;
};
std::vector<SegSeen> gSegSeen;

void SegMember(VkeObjHdrRec_* hdr, VkeLine_* seg, void* param, void* user) {
  gSegSeen.push_back({hdr, seg, param, user});
}

// Member callbacks get the world-space segment itself and the caller's pointers unchanged, and
// only members of crossed cells; a node callback replaces the member calls.
TEST(QtWalk, SegmentWalkHandsMembersTheWorldSegment) {
  QtMembers m;
  VkeQtRec_* qt = VkiQtRecCreate(5, 32.0f, 32.0f);
  VkeObjHdrRec_* near = m.Make(1);
  VkeObjHdrRec_* far = m.Make(2);
  VkeBBox_ nearBox = QtBox(2.1f, 3.9f, 2.1f, 3.9f), farBox = QtBox(-9.9f, -8.1f, 8.1f, 9.9f);
  VkiQtMbrAdd(qt, near, &nearBox);
  VkiQtMbrAdd(qt, far, &farBox);
  VkeLine_ seg{{1.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 4.0f}};
  int param = 0, user = 0;
  gSegSeen.clear();
  VkiQtWalkSegTest(qt, &seg, &param, 0, 0, 0, nullptr, SegMember, &user);
  ASSERT_EQ(gSegSeen.size(), 1u);
  EXPECT_EQ(gSegSeen[0].hdr, near);
  EXPECT_EQ(gSegSeen[0].seg, &seg);
  EXPECT_EQ(gSegSeen[0].param, &param);
  EXPECT_EQ(gSegSeen[0].user, &user);
  gSegSeen.clear();
  gCells.clear();
  VkiQtWalkSegTest(qt, &seg, &param, 0, 0, 0, NodeSeen, SegMember, &user);
  EXPECT_TRUE(gSegSeen.empty());
  EXPECT_FALSE(gCells.empty());
  VkiQtRecDestroy(qt);
}

}  // namespace
