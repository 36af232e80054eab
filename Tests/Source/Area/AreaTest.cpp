// Areas: the record and its placement, the loader's sync that only clears flags, the one global,
// and the unlink from the world at destroy.
#include <gtest/gtest.h>

#include "Source/Area/Area.h"
#include "Source/Probe/Probe.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrProbe.h"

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

namespace {

void CountMember(VkeObjHdrRec_*, void* userData) {
  ++*static_cast<int*>(userData);
}

int FiledInWorld() {
  int count = 0;
  VkeBBox_ all{{1000, 1000, 1000}, {-1000, -1000, -1000}};
  VkiWorldDbWalk(&all, nullptr, CountMember, &count);
  return count;
}

// With a collision mesh the area has a box, yet it stays out of the quadtree until a script files
// it; its destroy takes it out again.
TEST_F(AreaTest, WithAMeshItIsFiledOnlyByEvolveAndUnlinkedAtDestroy) {
  constexpr uint32_t kMesh = 0x81;
  VkiProbeModuleBoot();
  VkeWorldDbCreate(0, 4, 100.0f, 100.0f);
  MbrProbeMesh mesh;
  mesh.type = 0;
  mesh.guid = kMesh;
  mesh.center = {10, 0, 10};
  mesh.extent = {1, 1, 1};
  MbrMember meshFile(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(meshFile, mesh);
  ASSERT_NE(MemberBytesLoad(kMesh, meshFile.Bytes()), 0u);
  MbrSpatialIo spatial;
  spatial.bvhId = 0;
  MbrMember m(VKE_MODULE_ID_AREA);
  m.RefList({kMesh});
  MbrAreaRecord(m, kArea, -1, spatial);
  ASSERT_NE(MemberBytesLoad(kArea, m.Bytes()), 0u);
  VkeTransformRec_* tf = VkiTransformGet(VkiWorldMbrGet(kArea));
  EXPECT_EQ(tf->worldDbLinkRec.nodePtr, nullptr);
  EXPECT_EQ(FiledInWorld(), 0);
  VkeAreaEvolve(kArea);
  EXPECT_NE(tf->worldDbLinkRec.nodePtr, nullptr);
  EXPECT_EQ(FiledInWorld(), 1);
  VkiWorldMbrUnload(kArea);
  EXPECT_EQ(VkiWorldMbrGet(kArea), nullptr);
  EXPECT_EQ(FiledInWorld(), 0);
  VkeWorldDbDestroyAll();
}

}  // namespace
