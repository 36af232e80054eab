// The quadtree as the world's database: members unlinked when destroyed, trees replaced by scripts.
#include "Tests/Source/World/WorldTestFixture.h"

namespace {

bool gLinkedAtUnload;

void UnloadNotingLink(VkeObjHdrRec_* hdr) {
  gLinkedAtUnload = VkiTransformGet(hdr)->worldDbLinkRec.nodePtr != nullptr;
  std::free(hdr);
}

int gVisits;
void Count(VkeObjHdrRec_*, void*) {
  ++gVisits;
}

int WalkCount(const VkeBBox_& box) {
  gVisits = 0;
  VkiWorldDbWalk(&box, nullptr, Count, nullptr);
  return gVisits;
}

using QtWorld = WorldFixture;

// A kind whose unload does not unlink (team players) must not leave a freed member in a cell.
TEST_F(QtWorld, DestroyedMemberIsUnlinkedBeforeItsUnload) {
  VkeWorldDbCreate(0, 4, 16.0f, 16.0f);
  ASSERT_NE(worldObj.worldDbRec.qtPtr, nullptr);
  VkiWorldMbrIoRec_ pair = {nullptr, UnloadNotingLink};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAMPLYR, &pair);
  VkeObjHdrRec_* a = FakeMbrMake(0x40, {}, VKE_MODULE_ID_TEAMPLYR);
  VkeObjHdrRec_* b = FakeMbrMake(0x41, {}, VKE_MODULE_ID_TEAMPLYR);
  VkeBBox_ box{{1.9f, 1.0f, 1.9f}, {1.1f, -1.0f, 1.1f}};
  VkiQtMbrAdd(worldObj.worldDbRec.qtPtr, a, &box);
  VkiQtMbrAdd(worldObj.worldDbRec.qtPtr, b, &box);
  ASSERT_EQ(WalkCount(box), 2);
  gLinkedAtUnload = true;
  VkeWorldMbrUnload(0x40);
  EXPECT_FALSE(gLinkedAtUnload);
  EXPECT_EQ(WalkCount(box), 1);
  VkeWorldDbCreate(0, 5, 16.0f, 16.0f);
  EXPECT_EQ(WalkCount(box), 0) << "a new tree holds nothing until the next sync";
  EXPECT_EQ(VkiTransformGet(b)->worldDbLinkRec.nodePtr, nullptr);
  VkeWorldDbCreate(0, 0, 16.0f, 16.0f);
  EXPECT_EQ(worldObj.worldDbRec.qtPtr, nullptr) << "a failed create leaves no database";
}

}  // namespace
