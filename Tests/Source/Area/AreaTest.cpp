// Areas: the record and its placement, the loader's sync that only clears flags, the one global,
// and the unlink from the world at destroy.
#include <gtest/gtest.h>

#include "Source/Area/Area.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"

namespace {

constexpr uint32_t kArea = 0x80;

class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiTransformModuleBoot();
    VkiAreaModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};

TEST_F(AreaTest, LoadsItsPlacementAndSyncsWithoutAFrame) {
  MbrSpatialIo spatial;
  spatial.pos = {1, 2, 3};
  spatial.orient = {0, 90, 0};
  spatial.scale = {2, 2, 2};
  spatial.pvsPriority = 4.5f;
  MbrMember m(VKE_MODULE_ID_AREA);
  MbrAreaRecord(m, kArea, -1, spatial);
  ASSERT_EQ(MemberBytesLoad(kArea, m.Bytes()), 5u + 1u + 64u);
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(kArea);
  ASSERT_NE(hdr, nullptr);
  EXPECT_EQ(hdr->module, VKE_MODULE_ID_AREA);
  EXPECT_EQ(hdr->pvsPriority, 4.5f);
  EXPECT_EQ(hdr->pvsNode, 255);
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  ASSERT_NE(tf, nullptr);
  EXPECT_EQ(tf->rwFramePtr, nullptr);
  EXPECT_EQ(tf->syncFlags, 0u) << "the loader's sync cleared the flags";
  EXPECT_EQ(VkeTransformPosWsGet(kArea)->z, 3.0f);
  EXPECT_EQ(VkeTransformScaleGet(kArea)->x, 2.0f);
  EXPECT_NEAR(VkeTransformAngWsYGet(kArea), 90.0f, 1e-3f);
  EXPECT_EQ(tf->worldDbLinkRec.nodePtr, nullptr) << "in no quadtree cell until a script files it";
  // Without a collision mesh there is no box to file by; other kinds are ignored.
  VkeAreaEvolve(kArea);
  EXPECT_EQ(tf->worldDbLinkRec.nodePtr, nullptr);
  VkeAreaEvolve(0x7777);
  VkiWorldMbrUnload(kArea);
  EXPECT_EQ(VkiWorldMbrGet(kArea), nullptr);
}

TEST_F(AreaTest, AShortRecordFailsTheLoad) {
  MbrMember m(VKE_MODULE_ID_AREA);
  m.Record(VKE_MODULE_ID_AREA).U32(kArea).S32(-1).U32(0);
  EXPECT_EQ(MemberBytesLoad(kArea, m.Bytes()), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kArea), nullptr);
}

}  // namespace
