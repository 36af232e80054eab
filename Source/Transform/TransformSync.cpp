// Reconciling a transform's two spaces across its parent, and the sync that writes its frame and
// re-files it in the world.
//
// Across a parent matrix P (row vectors: world = local . P) the two directions are exact inverses:
//   parent to world: posWs = posPs . P3 + P.pos,          orientWs = q(P^) (x) orientPs
//   world to parent: posPs = (posWs - P.pos) . P3^-1,     orientPs = q(P^)* (x) orientWs
// with P3 the 3x3 part of P (scale included) and q(P^) the unit quaternion of P's rows normalised
// (its rotation without scale). For a parent that only translates these are the plain sums, and
// posWs is the position the composed frame holds. The frame a parent-space sync builds is the
// member's own matrix followed by P, so it carries both scales; orientWs stays a unit rotation so
// that a child whose world values a script sets stays where it was put.
#include <cmath>

#include "Source/Quat/Quat.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

namespace {

// Marks a transform in progress for the duration of a sync or conversion.
class TransformBusy {
 public:
  explicit TransformBusy(VkeTransformRec_* tf) : tf_(tf), was_(tf->syncFlags & TRANSFORM_FLAG_BUSY) {
    tf_->syncFlags |= TRANSFORM_FLAG_BUSY;
  }
  ~TransformBusy() { tf_->syncFlags = (tf_->syncFlags & ~TRANSFORM_FLAG_BUSY) | was_; }
  TransformBusy(const TransformBusy&) = delete;
  TransformBusy& operator=(const TransformBusy&) = delete;

 private:
  VkeTransformRec_* tf_;
  uint32_t was_;
};

bool TransformUnitScaleChk(const RwV3d& s) {
  return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

// The rotation of q, scaled along the own axes unless the scale is exactly (1, 1, 1), at pos.
RwMatrix TransformFrameMatrix(const VkeQuat_* q, const RwV3d* scale, const RwV3d& pos) {
  RwMatrix m = scale != nullptr && !TransformUnitScaleChk(*scale) ? *VkeQuatConvertToMatrixScaled(q, scale)
                                                                  : *VkeQuatConvertToMatrix(q);
  m.pos = pos;
  return m;
}

RwV3d TransformPointToWorld(const RwV3d& p, const RwMatrix& m) {
  return RwV3d{p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x,
               p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y,
               p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z};
}

// w = v . P3 solved for v by the adjugate; false for a singular P3 (a zero scale).
bool TransformPointToParent(const RwV3d& world, const RwMatrix& m, RwV3d* out) {
  const RwV3d &a = m.right, &b = m.up, &c = m.at;
  RwV3d w{world.x - m.pos.x, world.y - m.pos.y, world.z - m.pos.z};
  RwV3d bc, ca, ab;
  VkiV3dProductCross(&bc, &b, &c);
  VkiV3dProductCross(&ca, &c, &a);
  VkiV3dProductCross(&ab, &a, &b);
  float det = VkiV3dProductDot(&a, &bc);
  if (det == 0.0f || !std::isfinite(det)) return false;
  // The rows a, b, c of P3; v = (w . (b x c), w . (c x a), w . (a x b)) / det.
  *out = RwV3d{VkiV3dProductDot(&w, &bc) / det, VkiV3dProductDot(&w, &ca) / det,
               VkiV3dProductDot(&w, &ab) / det};
  return true;
}

// The unit rotation of P's rows normalised; identity when a row has no length.
VkeQuat_ TransformParentRotation(const RwMatrix& p) {
  RwMatrix n{};
  RwV3d* rows[3] = {&n.right, &n.up, &n.at};
  const RwV3d* src[3] = {&p.right, &p.up, &p.at};
  for (int i = 0; i < 3; ++i) {
    float len = VkeV3dLength(src[i]);
    if (len == 0.0f || !std::isfinite(len)) return VkeQuat_{{0.0f, 0.0f, 0.0f}, 1.0f};
    *rows[i] = RwV3d{src[i]->x / len, src[i]->y / len, src[i]->z / len};
  }
  VkeQuat_ q = *VkeQuatConvertFromMatrix(&n);
  VkeQuatNormalize(&q);
  return q;
}

VkeQuat_ TransformQuatMul(const VkeQuat_& a, const VkeQuat_& b) {
  return *VkeQuatProductCross(&a, &b);
}

// The parent when it can be composed with, after its own sync; null when it counts as not loaded.
VkeObjHdrRec_* TransformParentSynced(VkeObjHdrRec_* hdr, RwMatrix* p) {
  if (TransformParentUsableGet(hdr, p) == nullptr) return nullptr;
  VkiTransformSync(VkiWorldMbrGet(VkiWorldMbrRefGuidGet(hdr, VkiTransformGet(hdr)->guidParentId)));
  return TransformParentUsableGet(hdr, p);
}

}  // namespace

bool TransformObjHasParentChk(const VkeObjHdrRec_* hdr) {
  const VkeTransformRec_* tf = VkiTransformGet(const_cast<VkeObjHdrRec_*>(hdr));
  return tf != nullptr && VkiWorldMbrRefGuidGet(hdr, tf->guidParentId) != VKE_GUID_NONE;
}

// A bone counts only on a loaded actor or team player that has it; otherwise the parent's frame matrix is P.
VkeObjHdrRec_* TransformParentUsableGet(VkeObjHdrRec_* hdr, RwMatrix* p) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return nullptr;
  VkeObjHdrRec_* parent = VkiWorldMbrGet(VkiWorldMbrRefGuidGet(hdr, tf->guidParentId));
  VkeTransformRec_* ptf = VkiTransformGet(parent);
  if (ptf == nullptr || ptf->rwMatrixPtr == nullptr || (ptf->syncFlags & TRANSFORM_FLAG_BUSY) != 0)
    return nullptr;
  const RwMatrix* bone = nullptr;
  if (tf->parentBoneId != 0 && parent->module == VKE_MODULE_ID_ACTOR)
    bone = TransformOut().actorHierarchyMatrixGet(parent, tf->parentBoneId);
  else if (tf->parentBoneId != 0 && parent->module == VKE_MODULE_ID_TEAMPLYR)
    bone = VkiTeamPlyrHierarchyMatrixGet(parent, tf->parentBoneId);
  *p = bone != nullptr ? *bone : *ptf->rwMatrixPtr;
  return parent;
}

void TransformPsToWsSync(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return;
  TransformObserve(TRANSFORM_OBSERVED_PS_TO_WS, hdr->guidObj);
  TransformBusy busy(tf);
  RwMatrix p;
  if (!TransformObjHasParentChk(hdr)) {
    tf->posWs = tf->posPs;
    tf->orientWs = tf->orientPs;
  } else if (TransformParentSynced(hdr, &p) != nullptr) {
    if (tf->rwMatrixPtr != nullptr) {
      *tf->rwMatrixPtr = TransformFrameMatrix(&tf->orientPs, &tf->scale, tf->posPs);
      TransformSysMatrixPostConcat(tf->rwMatrixPtr, &p);
      TransformSysFrameUpdate(tf->rwFramePtr);
    }
    tf->posWs = TransformPointToWorld(tf->posPs, p);
    tf->orientWs = TransformQuatMul(TransformParentRotation(p), tf->orientPs);
  }
  tf->syncFlags &= ~TRANSFORM_FLAGS_PS;
}

void TransformWsToPsSync(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return;
  TransformObserve(TRANSFORM_OBSERVED_WS_TO_PS, hdr->guidObj);
  TransformBusy busy(tf);
  RwMatrix p;
  if (!TransformObjHasParentChk(hdr)) {
    tf->posPs = tf->posWs;
    tf->orientPs = tf->orientWs;
  } else if (TransformParentSynced(hdr, &p) != nullptr) {
    TransformPointToParent(tf->posWs, p, &tf->posPs);  // a singular parent keeps the old offset
    VkeQuat_ inv = TransformParentRotation(p);
    VkeQuatConjugate(&inv);
    tf->orientPs = TransformQuatMul(inv, tf->orientWs);
    if (tf->rwMatrixPtr != nullptr) {
      *tf->rwMatrixPtr = TransformFrameMatrix(&tf->orientWs, nullptr, tf->posWs);
      TransformSysFrameUpdate(tf->rwFramePtr);
    }
  }
  tf->syncFlags &= ~TRANSFORM_FLAGS_WS;
}

namespace {

// Step 4: the position into the frame, then the member re-filed where it now is.
void TransformSyncPos(VkeObjHdrRec_* hdr, VkeTransformRec_* tf) {
  tf->rwMatrixPtr->pos = tf->posWs;
  TransformSysFrameUpdate(tf->rwFramePtr);
  tf->syncFlags &= ~VKE_TRANSFORM_FLAG_POS;
  TransformOut().worldDbMbrUpdate(hdr);
  if (VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId) != VKE_GUID_NONE) TransformOut().pvsMbrMoved(hdr);
}

// Step 5: rotation and scale rebuilt around the frame's current position.
void TransformSyncOrient(VkeTransformRec_* tf) {
  RwV3d kept = tf->rwMatrixPtr->pos;
  RwMatrix m = TransformFrameMatrix(&tf->orientWs, &tf->scale, kept);
  if (tf->rwFramePtr != nullptr)
    TransformSysFrameReplace(tf->rwFramePtr, &m);
  else
    *tf->rwMatrixPtr = m;
  tf->rwMatrixPtr->pos = kept;
  TransformSysFrameUpdate(tf->rwFramePtr);
  tf->syncFlags &= ~VKE_TRANSFORM_FLAG_ORIENT;
}

// A child shares its parent's visibility-set node.
void TransformSyncPvsNode(VkeObjHdrRec_* hdr, VkeTransformRec_* tf) {
  uint32_t set = TransformOut().pvsMbrPvsGet(hdr->guidObj);
  if (set == VKE_GUID_NONE) return;
  int32_t node = TransformOut().pvsMbrNodeGet(VkiWorldMbrRefGuidGet(hdr, tf->guidParentId));
  if (node != hdr->pvsNode) TransformOut().pvsNodeMbrChg(set, hdr->pvsNode, node, hdr->guidObj);
}

}  // namespace

// Without a parent world-space edits win when both sides were edited; with one, one of the
// conversions runs at every sync, so a child follows its moving parent. The position is written
// and re-filed before the parent recomposition, so a child is filed with its old posWs.
void VkiTransformSync(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return;
  TransformObserve(TRANSFORM_OBSERVED_SYNC, hdr->guidObj);
  if (tf->rwMatrixPtr == nullptr) {
    tf->syncFlags &= TRANSFORM_FLAG_BUSY;
    return;
  }
  TransformBusy busy(tf);
  bool hasParent = TransformObjHasParentChk(hdr);
  if (!hasParent) {
    if (tf->syncFlags & TRANSFORM_FLAGS_WS) TransformWsToPsSync(hdr);
    if (tf->syncFlags & TRANSFORM_FLAGS_PS) TransformPsToWsSync(hdr);
  }
  if (tf->syncFlags & VKE_TRANSFORM_FLAG_POS) TransformSyncPos(hdr, tf);
  if (tf->syncFlags & VKE_TRANSFORM_FLAG_ORIENT) TransformSyncOrient(tf);
  if (hasParent) {
    if (tf->syncFlags & TRANSFORM_FLAGS_WS)
      TransformWsToPsSync(hdr);
    else
      TransformPsToWsSync(hdr);
    TransformSyncPvsNode(hdr, tf);
  }
}

void VkiTransformInit(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr || tf->rwMatrixPtr == nullptr) return;
  tf->posWs = tf->rwMatrixPtr->pos;
  tf->orientWs = *VkeQuatConvertFromMatrix(tf->rwMatrixPtr);
  tf->syncFlags &= TRANSFORM_FLAG_BUSY;
}
