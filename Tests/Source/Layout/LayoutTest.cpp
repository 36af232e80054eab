// Layouts: members re-placed in the world or under a parent, a parent slot the member did not
// reserve, members missing or of a kind without a transform failing the load with the earlier
// ones placed, and counts refused.
#include <gtest/gtest.h>

#include "Source/Area/Area.h"
#include "Source/Layout/Layout.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrLayout.h"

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
    // Areas are placed members; kB reserves a parent slot (its reference list's first entry).
    MbrMember t(VKE_MODULE_ID_RTTI);
    MbrRttiRecord(t, kType, -1);
    ASSERT_NE(MemberBytesLoad(kType, t.Bytes()), 0u);
    AreaLoad(kParent, {});
    AreaLoad(kA, {});
    AreaLoad(kB, {kType}, 0);
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
  static void AreaLoad(uint32_t guid, std::vector<uint32_t> refs, int32_t parentId = -1) {
    MbrMember m(VKE_MODULE_ID_AREA);
    if (!refs.empty()) m.RefList(refs);
    MbrSpatialIo s;
    s.parentId = parentId;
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

}  // namespace
