// The world database: the one quadtree that placed members are filed in.
#include "Source/Probe/Probe.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

// Keeps placed members in a single quadtree held in worldObj, and passes box and segment walks on
// to it. While no tree exists, filing, removal and walks return without doing anything, so callers
// need not check first.
void VkiWorldDbMbrDel(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr || worldObj.worldDbRec.qtPtr == nullptr) return;
  VkiQtMbrDel(hdr);
}

void VkiWorldDbMbrUpdate(VkeObjHdrRec_* hdr) {
  VkeQtRec_* qt = worldObj.worldDbRec.qtPtr;
  if (hdr == nullptr || qt == nullptr) return;
  VkeBBox_ box;
  // A member without a bounding box keeps whatever filing it had, because this returns before the
  // removal.
  if (VkiProbeAabbGet(hdr, &box) == nullptr) return;
  // Taking the member out first keeps it from being filed under both its old and its new box.
  VkiQtMbrDel(hdr);
  VkiQtMbrAdd(qt, hdr, &box);
}

void VkiWorldDbWalk(const VkeBBox_* box, VkiWorldDbNodeCb nodeCb, VkiWorldDbObjCb objCb, void* userData) {
  if (worldObj.worldDbRec.qtPtr == nullptr) return;
  VkiQtWalkDepthFirst(worldObj.worldDbRec.qtPtr, box, nodeCb, objCb, userData);
}

void VkiWorldDbWalkSegTest(VkeLine_* seg, void* paramPtr, VkiWorldDbNodeCb nodeCb, VkiWorldDbSegObjCb objCb,
                           void* userData) {
  if (worldObj.worldDbRec.qtPtr == nullptr) return;
  VkiQtWalkSegTest(worldObj.worldDbRec.qtPtr, seg, paramPtr, 0, 0, 0, nodeCb, objCb, userData);
}

void VkiWorldDbDestroyAll() {
  VkeQtRec_* qt = worldObj.worldDbRec.qtPtr;
  // The pointer is cleared before the tree is destroyed, so a database call made during the
  // destruction finds no tree.
  worldObj.worldDbRec.qtPtr = nullptr;
  if (qt != nullptr) VkiQtRecDestroy(qt);
}

// The type is ignored; the depth is the script's, bounded by the quadtree itself.
void VkeWorldDbCreate(uint32_t type, int32_t depth, float xLen, float zLen) {
  (void)type;
  // Members filed in the old tree are not carried over; each needs VkiWorldDbMbrUpdate to enter
  // the new one.
  VkiWorldDbDestroyAll();
  worldObj.worldDbRec.qtPtr = VkiQtRecCreate(depth, xLen, zLen);
}

void VkeWorldDbDestroy(uint32_t type) {
  (void)type;
  // With only one tree, any type destroys it.
  VkiWorldDbDestroyAll();
}

void VkeWorldDbDestroyAll() {
  VkiWorldDbDestroyAll();
}
