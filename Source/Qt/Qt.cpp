// The world quadtree: creation, filing and unlinking members, and the box and segment walks.
#include <cfloat>
#include <cstdlib>

#include "Base/Saturate.h"
#include "Source/Probe/Probe.h"
#include "Source/Qt/Qt.h"
#include "Source/Qt/QtLocal.h"
#include "Source/Transform/Transform.h"

const uint32_t QtCellWidthTbl[16] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
const uint32_t QtDepthNodeCntTbl[16] = {
    0, 1, 5, 21, 85, 341, 1365, 5461, 21845, 87381, 349525, 1398101, 5592405, 22369621, 89478485, 357913941};

void VkiQtModuleBoot() {}

void VkiQtModuleQuit() {}

uint32_t QtCoordToIndex(int32_t level, int32_t x, int32_t z) {
  return QtDepthNodeCntTbl[level] + (static_cast<uint32_t>(z) << level) + static_cast<uint32_t>(x);
}

namespace {

VkeWorldDbLinkRec_* QtLink(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  return tf == nullptr ? nullptr : &tf->worldDbLinkRec;
}

// NaN and everything at or below the world's low edge give 0; the high edge is held to the last cell.
uint32_t QtCellCoord(float ofs, float scale, float v, uint32_t width) {
  float c = ofs + scale * v;
  uint32_t cell = c > 0.0f ? VkSatU32(c) : 0;
  return cell < width - 1 ? cell : width - 1;
}

// {====================================================================== lists

void QtNodeObjAdd(VkeQtNodeRec_* node, VkeObjHdrRec_* hdr) {
  VkeWorldDbLinkRec_* link = QtLink(hdr);
  if (link == nullptr || link->nodePtr != nullptr) return;
  if (node->objHdrPtr != nullptr) QtLink(node->objHdrPtr)->prevPtr = hdr;
  link->nextPtr = node->objHdrPtr;
  link->prevPtr = nullptr;
  node->objHdrPtr = hdr;
  link->nodePtr = node;
}

void QtNodeObjDel(VkeObjHdrRec_* hdr) {
  VkeWorldDbLinkRec_* link = QtLink(hdr);
  if (link == nullptr || link->nodePtr == nullptr) return;
  if (link->prevPtr != nullptr)
    QtLink(link->prevPtr)->nextPtr = link->nextPtr;
  else
    link->nodePtr->objHdrPtr = link->nextPtr;
  if (link->nextPtr != nullptr) QtLink(link->nextPtr)->prevPtr = link->prevPtr;
  *link = VkeWorldDbLinkRec_{};
}

// }======================================================================

}  // namespace

// {====================================================================== the tree

VkeQtRec_* VkiQtRecCreate(int32_t depth, float xLen, float zLen) {
  if (depth <= 0 || xLen == 0.0f || zLen == 0.0f) return nullptr;
  auto* qt = static_cast<VkeQtRec_*>(std::calloc(1, sizeof(VkeQtRec_)));
  if (qt == nullptr) return nullptr;
  qt->depth = depth < VKE_QT_DEPTH_MAX ? depth : VKE_QT_DEPTH_MAX;
  float cellWidth = static_cast<float>(QtCellWidthTbl[qt->depth]);
  qt->xScale = cellWidth / xLen;
  qt->zScale = cellWidth / zLen;
  qt->xCoordOfs = qt->xScale * xLen * 0.5f;
  qt->zCoordOfs = qt->zScale * zLen * 0.5f;
  qt->nodeArr = static_cast<VkeQtNodeRec_*>(std::calloc(QtDepthNodeCntTbl[qt->depth], sizeof(VkeQtNodeRec_)));
  if (qt->nodeArr == nullptr) {
    std::free(qt);
    return nullptr;
  }
  return qt;
}

void VkiQtRecDestroy(VkeQtRec_* qt) {
  if (qt == nullptr) return;
  for (uint32_t i = 0; i < QtDepthNodeCntTbl[qt->depth]; ++i) {
    VkeObjHdrRec_* hdr = qt->nodeArr[i].objHdrPtr;
    while (hdr != nullptr) {
      VkeWorldDbLinkRec_* link = QtLink(hdr);
      hdr = link->nextPtr;
      *link = VkeWorldDbLinkRec_{};
    }
  }
  std::free(qt->nodeArr);
  std::free(qt);
}

// The level is the deepest at which both corners share a cell: each XOR bit shifted out is one
// level up. A box across x = 0 or z = 0 differs in the top bit and lands in the root.
QtCell_ QtEnclosingCellGet(const VkeQtRec_* qt, const VkeBBox_* aabb) {
  uint32_t width = QtCellWidthTbl[qt->depth];
  uint32_t xSup = QtCellCoord(qt->xCoordOfs, qt->xScale, aabb->sup.x, width);
  uint32_t xInf = QtCellCoord(qt->xCoordOfs, qt->xScale, aabb->inf.x, width);
  uint32_t zSup = QtCellCoord(qt->zCoordOfs, qt->zScale, aabb->sup.z, width);
  uint32_t zInf = QtCellCoord(qt->zCoordOfs, qt->zScale, aabb->inf.z, width);
  uint32_t xXor = xSup ^ xInf, zXor = zSup ^ zInf;
  int32_t level = qt->depth - 1, shift = 0;
  while (xXor + zXor != 0) {
    xXor >>= 1;
    zXor >>= 1;
    --level;
    ++shift;
  }
  if (level < 0) return QtCell_{0, 0, 0};
  uint32_t x = xSup >> shift, z = zSup >> shift;
  if (x >= (1u << level) || z >= (1u << level)) return QtCell_{0, 0, 0};
  return QtCell_{static_cast<int32_t>(x), static_cast<int32_t>(z), level};
}

void VkiQtMbrAdd(VkeQtRec_* qt, VkeObjHdrRec_* hdr, const VkeBBox_* aabb) {
  if (qt == nullptr || aabb == nullptr) return;
  VkeWorldDbLinkRec_* link = QtLink(hdr);
  if (link == nullptr || link->nodePtr != nullptr) return;
  QtCell_ cell = QtEnclosingCellGet(qt, aabb);
  QtNodeObjAdd(&qt->nodeArr[QtCoordToIndex(cell.level, cell.x, cell.z)], hdr);
}

void VkiQtMbrDel(VkeObjHdrRec_* hdr) {
  QtNodeObjDel(hdr);
}

// }======================================================================

// {====================================================================== walks

namespace {

struct QtWalk_ {
  VkeQtRec_* qt;
  VkiWorldDbNodeCb nodeCb;
  void* objCb;  // a box or a segment member callback, as the walk's kind says
  void* userData;
  const VkeBBox_* cellBox;  // box walk: the query in cell space
  VkeLine_* seg;            // segment walk: the world-space segment handed to callbacks
  const VkeLine_* cellSeg;  // and the same in cell space
  void* paramPtr;
};

// The next member is read after the callback returns.
void QtCellVisit(const QtWalk_& w, int32_t x, int32_t z, int32_t level) {
  if (w.nodeCb != nullptr) {
    w.nodeCb(w.qt, x, z, level, w.objCb, w.userData);
    return;
  }
  if (w.objCb == nullptr) return;
  for (VkeObjHdrRec_* hdr = w.qt->nodeArr[QtCoordToIndex(level, x, z)].objHdrPtr; hdr != nullptr;
       hdr = QtLink(hdr)->nextPtr) {
    if (w.seg != nullptr)
      reinterpret_cast<VkiWorldDbSegObjCb>(w.objCb)(hdr, w.seg, w.paramPtr, w.userData);
    else
      reinterpret_cast<VkiWorldDbObjCb>(w.objCb)(hdr, w.userData);
  }
}

// The cell's column in cell space: x and z in finest cells, y unbounded.
VkeBBox_ QtCellBox(const VkeQtRec_* qt, int32_t x, int32_t z, int32_t level) {
  float unit = static_cast<float>(QtCellWidthTbl[qt->depth - level]);
  return VkeBBox_{{static_cast<float>(x + 1) * unit, FLT_MAX, static_cast<float>(z + 1) * unit},
                  {static_cast<float>(x) * unit, -FLT_MAX, static_cast<float>(z) * unit}};
}

// Children first, in the order (2x+1, 2z+1), (2x, 2z+1), (2x+1, 2z), (2x, 2z), then the cell.
void QtWalkPostOrder(const QtWalk_& w, int32_t x, int32_t z, int32_t level) {
  VkeBBox_ box = QtCellBox(w.qt, x, z, level);
  bool meets =
      w.cellSeg != nullptr ? VkiProbeSegAabbTest(w.cellSeg, &box) : VkiProbeAabbAabbTest(&box, w.cellBox);
  if (!meets) return;
  if (level < w.qt->depth - 1) {
    QtWalkPostOrder(w, 2 * x + 1, 2 * z + 1, level + 1);
    QtWalkPostOrder(w, 2 * x, 2 * z + 1, level + 1);
    QtWalkPostOrder(w, 2 * x + 1, 2 * z, level + 1);
    QtWalkPostOrder(w, 2 * x, 2 * z, level + 1);
  }
  QtCellVisit(w, x, z, level);
}

}  // namespace

void VkiQtWalkDepthFirst(VkeQtRec_* qt, const VkeBBox_* aabb, VkiWorldDbNodeCb nodeCb, VkiWorldDbObjCb objCb,
                         void* userData) {
  if (qt == nullptr || aabb == nullptr) return;
  QtCell_ cell = QtEnclosingCellGet(qt, aabb);
  VkeBBox_ cellBox{
      {qt->xCoordOfs + qt->xScale * aabb->sup.x, aabb->sup.y, qt->zCoordOfs + qt->zScale * aabb->sup.z},
      {qt->xCoordOfs + qt->xScale * aabb->inf.x, aabb->inf.y, qt->zCoordOfs + qt->zScale * aabb->inf.z}};
  QtWalk_ w{qt, nodeCb, reinterpret_cast<void*>(objCb), userData, &cellBox, nullptr, nullptr, nullptr};
  int32_t x = cell.x, z = cell.z, level = cell.level;
  if (level < qt->depth - 1) {
    QtWalkPostOrder(w, x, z, level);
    x >>= 1;
    z >>= 1;
    --level;
  }
  for (; level >= 0; x >>= 1, z >>= 1, --level) QtCellVisit(w, x, z, level);
}

// A start cell outside the tree visits nothing (the world always starts at the root).
void VkiQtWalkSegTest(VkeQtRec_* qt, VkeLine_* seg, void* paramPtr, int32_t xCoord, int32_t zCoord,
                      int32_t level, VkiWorldDbNodeCb nodeCb, VkiWorldDbSegObjCb objCb, void* userData) {
  if (qt == nullptr || seg == nullptr) return;
  if (level < 0 || level >= qt->depth) return;
  if (xCoord < 0 || zCoord < 0 || xCoord >= (1 << level) || zCoord >= (1 << level)) return;
  VkeLine_ cellSeg{
      {qt->xCoordOfs + qt->xScale * seg->origin.x, seg->origin.y, qt->zCoordOfs + qt->zScale * seg->origin.z},
      {qt->xScale * seg->direction.x, seg->direction.y, qt->zScale * seg->direction.z}};
  QtWalk_ w{qt, nodeCb, reinterpret_cast<void*>(objCb), userData, nullptr, seg, &cellSeg, paramPtr};
  QtWalkPostOrder(w, xCoord, zCoord, level);
}

// }======================================================================
