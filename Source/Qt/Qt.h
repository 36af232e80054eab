// The world quadtree: placed members filed by their box in one cell of a square grid hierarchy over
// the x/z plane, and the box and segment walks that visit the cells a query can reach.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/World/World.h"

void VkiQtModuleBoot();
void VkiQtModuleQuit();
void VkiQtModuleRegister();

// One cell: the head of its member list, null when empty.
struct VkeQtNodeRec_ {
  VkeObjHdrRec_* objHdrPtr;
};

// A member's link in one cell's list, kept in its transform record.
struct VkeWorldDbLinkRec_ {
  VkeObjHdrRec_* prevPtr;
  VkeObjHdrRec_* nextPtr;
  VkeQtNodeRec_* nodePtr;  // the cell holding the member; null while it is filed nowhere
};

constexpr int32_t VKE_QT_DEPTH_MAX = 12;

struct VkeQtRec_ {
  int32_t depth;  // levels, 1 to 12; level 0 is the root, depth - 1 the finest
  float xScale;   // finest cells per world unit along x
  float zScale;
  float xCoordOfs;  // cell coordinate of world x = 0
  float zCoordOfs;
  VkeQtNodeRec_* nodeArr;  // every cell of every level, level by level, row by row
};

// Null for a depth of 0 or less, a zero length or no memory; a depth above 12 is taken as 12.
VkeQtRec_* VkiQtRecCreate(int32_t depth, float xLen, float zLen);
// Leaves every member still filed in the tree filed nowhere, then frees it; null is ignored.
void VkiQtRecDestroy(VkeQtRec_* qt);
// Files a placed member in the smallest cell enclosing its world box; nothing when it is filed
// already or is not a placed member.
void VkiQtMbrAdd(VkeQtRec_* qt, VkeObjHdrRec_* hdr, const VkeBBox_* aabb);
void VkiQtMbrDel(VkeObjHdrRec_* hdr);
// Visits the enclosing cell's subtree where the box's column overlaps, then the enclosing cell's
// ancestors up to the root. With nodeCb the cells are handed over instead of their members; the
// next member of a list is read after objCb returns, so objCb must not unlink its member.
void VkiQtWalkDepthFirst(VkeQtRec_* qt, const VkeBBox_* aabb, VkiWorldDbNodeCb nodeCb, VkiWorldDbObjCb objCb,
                         void* userData);
// Visits the cells under (xCoord, zCoord, level) whose columns the world-space segment crosses;
// objCb gets the segment itself and paramPtr unchanged.
void VkiQtWalkSegTest(VkeQtRec_* qt, VkeLine_* seg, void* paramPtr, int32_t xCoord, int32_t zCoord,
                      int32_t level, VkiWorldDbNodeCb nodeCb, VkiWorldDbSegObjCb objCb, void* userData);
