// Layouts: members re-placed in the world or under a parent, a parent slot the member did not
// reserve, members missing or of a kind without a transform failing the load with the earlier
// ones placed, and counts refused.
#include <gtest/gtest.h>

#include "Source/Area/Area.h"
#include "Source/Layout/Layout.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/MbrWriter/MbrPvs.h"

namespace {

constexpr uint32_t kA = 0x90, kB = 0x91, kParent = 0x92, kType = 0x93, kLayout = 0x9A;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiAreaModuleBoot();
    VkiLayoutModuleBoot();
    VkiPvsModuleBoot();
    // Areas are placed members; kB reserves a parent slot (its reference list's first entry).
    MbrMember t(VKE_MODULE_ID_RTTI);
    MbrRttiRecord(t, kType, -1);
    ASSERT_NE(MemberBytesLoad(kType, t.Bytes()), 0u);
    AreaLoad(kParent, {});
    AreaLoad(kA, {});
    AreaLoad(kB, {kType}, 0);
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
  static void AreaLoad(uint32_t guid, std::vector<uint32_t> refs, int32_t parentId = -1, int32_t pvsId = -1) {
    MbrMember m(VKE_MODULE_ID_AREA);
    if (!refs.empty()) m.RefList(refs);
    MbrSpatialIo s;
    s.parentId = parentId;
    s.pvsId = pvsId;
    s.pos = {9, 9, 9};
    MbrAreaRecord(m, guid, -1, s);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static uint32_t LayoutLoad(const std::vector<MbrLayoutMbr>& members, std::vector<uint32_t> refs,
                             int64_t qty = -1) {
    MbrMember m(VKE_MODULE_ID_LAYOUT);
    m.RefList(refs);
    MbrLayoutRecord(m, kLayout, -1, -1, members, qty);
    return MemberBytesLoad(kLayout, m.Bytes());
  }
  static RwV3d Pos(uint32_t guid) { return *VkeTransformPosWsGet(guid); }
  static void PvsLoad(uint32_t guid) {
    MbrPvsIo io;
    io.guid = guid;
    io.nodes = {{0, 0, 0, 10}, {100, 0, 0, 10}};
    io.links = {{0, 1}, {1, 0}};
    MbrMember m(VKE_MODULE_ID_PVS);
    MbrPvsRecord(m, io);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  // How many times guid is listed in the node.
  static int Listed(uint32_t guidPvs, int32_t node, uint32_t guid) {
    int n = 0;
    for (PvsMbrRec_* r = PvsGet(guidPvs)->mbrListArr[node]; r != nullptr; r = r->nextMbrPtr)
      n += r->guidObj == guid;
    return n;
  }
  static uint32_t LayoutLoadInSet(const std::vector<MbrLayoutMbr>& members, uint32_t member,
                                  uint32_t guidPvs) {
    MbrMember m(VKE_MODULE_ID_LAYOUT);
    m.RefList({member, guidPvs});
    MbrLayoutRecord(m, kLayout, -1, 1, members);
    return MemberBytesLoad(kLayout, m.Bytes());
  }
};

TEST_F(LayoutTest, PlacesMembersInTheWorld) {
  MbrLayoutMbr a;
  a.memberId = 0;
  a.pos = {1, 2, 3};
  a.pyr = {0, 90, 0};
  a.scale = {2, 2, 2};
  MbrLayoutMbr attachedWithoutParent = a;
  attachedWithoutParent.memberId = 1;
  attachedWithoutParent.attached = 1;
  attachedWithoutParent.pos = {-4, 0, 0};
  ASSERT_EQ(LayoutLoad({a, attachedWithoutParent}, {kA, kB}), 5u + 1u + 4u + 8u + 1u + 16u + 2u * 52u);
  EXPECT_EQ(Pos(kA).z, 3.0f);
  EXPECT_EQ(VkeTransformScaleGet(kA)->x, 2.0f);
  EXPECT_NEAR(VkeTransformAngWsYGet(kA), 90.0f, 1e-3f);
  EXPECT_EQ(VkiTransformGet(VkiWorldMbrGet(kA))->syncFlags, 0u) << "synced";
  EXPECT_EQ(Pos(kB).x, -4.0f) << "attached with parent 0 is placed in the world";
  EXPECT_NE(VkiWorldMbrGet(kLayout), nullptr);
}

TEST_F(LayoutTest, AttachedMembersTakeTheParentInTheirReservedSlot) {
  MbrLayoutMbr b;
  b.memberId = 0;
  b.attached = 1;
  b.parentGuid = kParent;
  b.pos = {0, 1, 0};
  ASSERT_NE(LayoutLoad({b}, {kB}), 0u);
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(kB);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, 0), kParent) << "the slot now names the parent";
  EXPECT_EQ(VkeTransformPosPsGet(kB)->y, 1.0f);
  EXPECT_EQ(VkiWorldMbrGet(kType)->refCount, 1) << "the slot's former member was released";
  // A member without a reserved slot keeps its placement and gains no parent.
  VkiWorldMbrUnload(kLayout);
  b.memberId = 0;
  ASSERT_NE(LayoutLoad({b}, {kA}), 0u);
  EXPECT_EQ(VkeTransformParentGuidGet(kA), 0u);
}

TEST_F(LayoutTest, AMissingOrUnplacedMemberFailsTheLoadAndEarlierOnesStay) {
  MbrLayoutMbr a;
  a.memberId = 0;
  a.pos = {5, 5, 5};
  MbrLayoutMbr missing = a;
  missing.memberId = 7;  // outside the reference list: no member
  EXPECT_EQ(LayoutLoad({a, missing}, {kA}), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kLayout), nullptr);
  EXPECT_EQ(Pos(kA).x, 5.0f) << "the member placed first stays placed";
  VkeShellModeSet(SHELL_MODE_RUN);
  MbrLayoutMbr type = a;
  type.memberId = 1;
  EXPECT_EQ(LayoutLoad({type}, {kA, kType}), 0u) << "a type member has no transform to write";
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(LayoutLoad({}, {kA}, -1 - 1), 0u) << "a negative count";
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(LayoutLoad({a}, {kA}, 3), 0u) << "more member records than the file holds";
}

// Each layout lists the member in its own set, in the node nearest the placed position, after
// removing every listing the member had in its former set; the member's record reserved the slot
// that names its set.
TEST_F(LayoutTest, MembersMoveBetweenTheLayoutsSets) {
  constexpr uint32_t kSetOne = 0x9B, kSetTwo = 0x9C, kC = 0x94;
  PvsLoad(kSetOne);
  PvsLoad(kSetTwo);
  AreaLoad(kC, {kType}, -1, 0);
  MbrLayoutMbr a;
  a.memberId = 0;
  a.pos = {98, 0, 0};
  ASSERT_NE(LayoutLoadInSet({a}, kC, kSetOne), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kC)->pvsNode, 1);
  EXPECT_EQ(VkePvsMbrPvsGet(kC), kSetOne);
  EXPECT_EQ(Listed(kSetOne, 1, kC), 1);
  // Placed again by the same layout's set: still one listing.
  VkiWorldMbrUnload(kLayout);
  ASSERT_NE(LayoutLoadInSet({a}, kC, kSetOne), 0u);
  EXPECT_EQ(Listed(kSetOne, 1, kC), 1);
  VkiWorldMbrUnload(kLayout);
  a.pos = {1, 0, 0};
  ASSERT_NE(LayoutLoadInSet({a}, kC, kSetTwo), 0u);
  EXPECT_EQ(Listed(kSetOne, 1, kC), 0) << "gone from the former set";
  EXPECT_EQ(Listed(kSetTwo, 0, kC), 1);
  EXPECT_EQ(VkiWorldMbrGet(kC)->pvsNode, 0);
  // A layout naming no set leaves the member in none.
  VkiWorldMbrUnload(kLayout);
  ASSERT_NE(LayoutLoad({a}, {kC}), 0u);
  EXPECT_EQ(Listed(kSetTwo, 0, kC), 0);
  EXPECT_EQ(VkePvsMbrPvsGet(kC), 0u);
}

}  // namespace
