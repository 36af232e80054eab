// The quadtree's tree: creation limits, the enclosing cell, and filing, unlinking and teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/Qt/QtLocal.h"
#include "Tests/Source/Qt/QtTestMembers.h"

namespace {

// Bad sizes must be turned down before the scale is worked out, since it divides by the length.
// -0.0f compares equal to 0, so it counts as a zero length too.
TEST(QtRec, CreateRejectsBadDepthsAndZeroLengths) {
  EXPECT_EQ(VkiQtRecCreate(0, 16.0f, 16.0f), nullptr);
  EXPECT_EQ(VkiQtRecCreate(-3, 16.0f, 16.0f), nullptr);
  EXPECT_EQ(VkiQtRecCreate(4, 0.0f, 16.0f), nullptr);
  EXPECT_EQ(VkiQtRecCreate(4, 16.0f, -0.0f), nullptr);
  VkeQtRec_* qt = VkiQtRecCreate(4, 16.0f, 32.0f);
  ASSERT_NE(qt, nullptr);
  // Depth 4 has 2^3 = 8 finest cells a side, so the scale is 8 / 16 = 0.5 along x and 8 / 32 =
  // 0.25 along z. The offset is half the cells, 4, whatever the length, which puts world 0 at the
  // middle.
  EXPECT_EQ(qt->xScale, 0.5f);
  EXPECT_EQ(qt->zScale, 0.25f);
  EXPECT_EQ(qt->xCoordOfs, 4.0f);
  EXPECT_EQ(qt->zCoordOfs, 4.0f);
  VkiQtRecDestroy(qt);
  VkiQtRecDestroy(nullptr);
}

TEST(QtRec, NodeCountsAndIndices) {
  // Entry d counts the nodes of d whole levels: (4^12 - 1) / 3 = 5592405 for twelve. With the
  // steps checked below, this also pins entry 0 to 0.
  EXPECT_EQ(QtDepthNodeCntTbl[12], 5592405u);
  for (int d = 1; d < 16; ++d) {
    EXPECT_EQ(QtCellWidthTbl[d], 1u << (d - 1));
    EXPECT_EQ(QtDepthNodeCntTbl[d], QtDepthNodeCntTbl[d - 1] + (1u << (2 * (d - 1)))) << d;
  }
  // The last cell of a level sits just before the first of the next.
  EXPECT_EQ(QtCoordToIndex(3, 7, 7) + 1, QtCoordToIndex(4, 0, 0));
  // Level 2 starts after 1 + 4 = 5 nodes and its rows are 4 wide, so x = 1, z = 2 is node 14: x
  // runs fastest.
  EXPECT_EQ(QtCoordToIndex(2, 1, 2), 5u + 2u * 4u + 1u);
}

// Trees over a world centred on the origin: depth 4 over 16 x 16 units maps world v to cell
// coordinate 4 + v / 2, finest cells 2 units wide; depth 13 is depth 12 over 4096 units (1024 + v / 2).
TEST(QtRec, EnclosingCellTable) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    int32_t depth;
    float len;
    VkeBBox_ box;
    QtCell_ cell;
  } cases[] = {
      {"depth 1: the root holds everything", 1, 16.0f, QtBox(1.1f, 1.9f, 1.1f, 1.9f), {0, 0, 0}},
      {"inside one finest cell", 4, 16.0f, QtBox(1.1f, 1.9f, 1.1f, 1.9f), {4, 4, 3}},
      {"finest cell at the low corner", 4, 16.0f, QtBox(-7.9f, -6.1f, -7.9f, -6.1f), {0, 0, 3}},
      {"tiny box across x = 0", 4, 16.0f, QtBox(-0.01f, 0.01f, 1.1f, 1.2f), {0, 0, 0}},
      {"tiny box across z = 0", 4, 16.0f, QtBox(5.1f, 5.2f, -0.01f, 0.01f), {0, 0, 0}},
      {"two finest cells apart along z: level 1", 4, 16.0f, QtBox(2.5f, 3.5f, 2.5f, 7.5f), {1, 1, 1}},
      {"one step up: level 2", 4, 16.0f, QtBox(0.2f, 1.4f, 0.2f, 3.0f), {2, 2, 2}},
      {"wholly outside: held to a border cell", 4, 16.0f, QtBox(100.0f, 200.0f, -300.0f, -200.0f), {7, 0, 3}},
      {"NaN corners count as 0", 4, 16.0f, QtBox(nan, nan, nan, nan), {0, 0, 3}},
      {"depth 13 is depth 12", 13, 4096.0f, QtBox(1.1f, 1.9f, 1.1f, 1.9f), {1024, 1024, 11}},
      {"depth 13 far corner", 13, 4096.0f, QtBox(2047.0f, 5000.0f, 2047.0f, 2047.5f), {2047, 2047, 11}},
  };
  // The expected level comes from how many low bits must go before both corners share a cell. For
  // z 2.5..7.5 the coordinates are 5 and 7, which meet as 1 after two halvings, hence level 3 - 2
  // = 1. Across 0 they are 3 and 4, which meet only at the root, however small the box.
  for (const Case& c : cases) {
    VkeQtRec_* qt = VkiQtRecCreate(c.depth, c.len, c.len);
    ASSERT_NE(qt, nullptr) << c.what;
    QtCell_ got = QtEnclosingCellGet(qt, &c.box);
    EXPECT_EQ(got.x, c.cell.x) << c.what;
    EXPECT_EQ(got.z, c.cell.z) << c.what;
    EXPECT_EQ(got.level, c.cell.level) << c.what;
    // The stored depth is capped at 12, so the deepest level is 11 with 2048 cells a side.
    EXPECT_EQ(qt->depth, c.depth > 12 ? 12 : c.depth);
    VkiQtRecDestroy(qt);
  }
}

// Member order as a box walk over the whole world sees it.
std::vector<uint32_t> gSeen;
void Collect(VkeObjHdrRec_* hdr, void*) {
  gSeen.push_back(hdr->guidObj);
}

// The box covers both world sizes used with it, 16 and 32 units. The node callback is null so that
// the walk calls Collect for members, and gSeen is cleared first because walks share it.
std::vector<uint32_t> WalkAll(VkeQtRec_* qt) {
  gSeen.clear();
  VkeBBox_ all = QtBox(-100.0f, 100.0f, -100.0f, 100.0f);
  VkiQtWalkDepthFirst(qt, &all, nullptr, Collect, nullptr);
  return gSeen;
}

TEST(QtRec, ListsFileAtTheHeadAndUnlinkAnywhere) {
  QtMembers m;
  VkeQtRec_* qt = VkiQtRecCreate(4, 16.0f, 16.0f);
  VkeBBox_ cell = QtBox(1.1f, 1.9f, 1.1f, 1.9f);
  VkeObjHdrRec_* a = m.Make(1);
  VkeObjHdrRec_* b = m.Make(2);
  VkeObjHdrRec_* c = m.Make(3);
  // All three share finest cell (4, 4), so the walk shows the order of a single list, newest
  // first.
  for (VkeObjHdrRec_* h : {a, b, c}) VkiQtMbrAdd(qt, h, &cell);
  EXPECT_EQ(WalkAll(qt), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(QtMembers::Link(a).nodePtr, &qt->nodeArr[QtCoordToIndex(3, 4, 4)]);

  // This box crosses both axes and belongs in the root. Had the second add moved b, the walk would
  // give 3, 1, 2.
  VkeBBox_ root = QtBox(-1.0f, 1.0f, -1.0f, 1.0f);
  VkiQtMbrAdd(qt, b, &root);
  EXPECT_EQ(WalkAll(qt), (std::vector<uint32_t>{3, 2, 1})) << "a filed member stays where it is";

  // b is taken from the middle of the list, then c from its head, where the node itself must be
  // pointed at a.
  VkiQtMbrDel(b);
  EXPECT_EQ(WalkAll(qt), (std::vector<uint32_t>{3, 1}));
  VkiQtMbrDel(c);
  EXPECT_EQ(WalkAll(qt), (std::vector<uint32_t>{1}));
  EXPECT_EQ(QtMembers::Link(a).prevPtr, nullptr);
  EXPECT_EQ(QtMembers::Link(c).nodePtr, nullptr);
  // c is already unlinked, so this second removal must change nothing and leave it ready to be
  // filed again.
  VkiQtMbrDel(c);
  VkiQtMbrAdd(qt, c, &root);
  EXPECT_EQ(WalkAll(qt), (std::vector<uint32_t>{1, 3})) << "the finest cell is visited before the root";
  VkiQtRecDestroy(qt);
}

// A member of a kind with no transform has nowhere to keep a link: it is never filed (the header
// is allocated alone, so a write past it would be caught).
TEST(QtRec, MembersWithoutTransformAreNotFiled) {
  VkeQtRec_* qt = VkiQtRecCreate(4, 16.0f, 16.0f);
  auto* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
  hdr->module = VKE_MODULE_ID_MAP;
  VkeBBox_ cell = QtBox(1.1f, 1.9f, 1.1f, 1.9f);
  VkiQtMbrAdd(qt, hdr, &cell);
  VkiQtMbrDel(hdr);
  EXPECT_EQ(WalkAll(qt), std::vector<uint32_t>{});
  std::free(hdr);
  VkiQtRecDestroy(qt);
}

TEST(QtRec, DestroyLeavesEveryMemberFiledNowhere) {
  QtMembers m;
  VkeQtRec_* qt = VkiQtRecCreate(5, 32.0f, 32.0f);
  std::vector<VkeObjHdrRec_*> members;
  for (uint32_t i = 0; i < 20; ++i) {
    members.push_back(m.Make(i + 1));
    // The boxes stay inside the world and land on different levels: member 0 fits one finest cell,
    // while from i = 10 the z range reaches past 0 and the member goes to the root.
    float x = -15.0f + 1.5f * static_cast<float>(i);
    VkeBBox_ box =
        QtBox(x, x + 0.5f * static_cast<float>(i % 4), -3.0f, -2.9f + 0.3f * static_cast<float>(i));
    VkiQtMbrAdd(qt, members.back(), &box);
  }
  EXPECT_EQ(WalkAll(qt).size(), 20u);
  VkiQtRecDestroy(qt);
  // The members outlive the tree, so teardown has to clear their links. A stale node pointer would
  // dangle, and would make a later add take the member for filed and skip it.
  for (VkeObjHdrRec_* h : members) {
    const VkeWorldDbLinkRec_& link = QtMembers::Link(h);
    EXPECT_TRUE(link.prevPtr == nullptr && link.nextPtr == nullptr && link.nodePtr == nullptr) << h->guidObj;
  }
  qt = VkiQtRecCreate(5, 32.0f, 32.0f);
  EXPECT_EQ(WalkAll(qt), std::vector<uint32_t>{});
  VkeBBox_ box = QtBox(1.0f, 2.0f, 1.0f, 2.0f);
  VkiQtMbrAdd(qt, members[0], &box);
  EXPECT_EQ(WalkAll(qt), std::vector<uint32_t>{1});
  VkiQtRecDestroy(qt);
}

}  // namespace
