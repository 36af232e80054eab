// The actor module's renderer side: the clone's clump in the world, its hierarchies, the camera's
// frustum, material alpha and the skin's inverse-bind matrices.
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/World/World.h"

// Wraps the renderer calls the actor module needs, working on the clone's clump, its two
// hierarchies and its materials. Loading takes the clump's frame, resets the hierarchies and adds
// the clump to the world; each frame then uses the frustum test and the alpha setter, and
// unloading removes the clump. Clones without a clump or hierarchy are accepted, and the functions
// skip the part that is absent.
RwFrame* ActorSysClumpFrame(VkiModelCloneRec_* clone) {
  return clone->rwClumpPtr != nullptr ? RpClumpGetFrame(clone->rwClumpPtr) : nullptr;
}

RwMatrix* ActorSysFrameMatrix(RwFrame* frame) {
  return frame != nullptr ? RwFrameGetMatrix(frame) : nullptr;
}

// Only a missing world or a refused add counts as failure. A clone without a clump has nothing to
// add and reports success, so its actor still loads.
bool ActorSysWorldAdd(VkiModelCloneRec_* clone) {
  RpWorld* world = VkiWorldRwPtrGet();
  if (world == nullptr) return false;
  return clone->rwClumpPtr == nullptr || RpWorldAddClump(world, clone->rwClumpPtr) != nullptr;
}

void ActorSysWorldRemove(VkiModelCloneRec_* clone) {
  RpWorld* world = VkiWorldRwPtrGet();
  if (world != nullptr && clone->rwClumpPtr != nullptr) RpWorldRemoveClump(world, clone->rwClumpPtr);
}

// The blending hierarchy only has its time rewound; the rest applies to the visible one.
void ActorSysHierarchiesReset(VkiModelCloneRec_* clone) {
  if (RpHAnimHierarchy* b = clone->rwBlendingHierarchyPtr)
    RtAnimInterpolatorSetCurrentTime(b->currentAnim, 0.0f);
  RpHAnimHierarchy* v = clone->rwVisibleHierarchyPtr;
  if (v == nullptr) return;
  RtAnimInterpolatorSetCurrentTime(v->currentAnim, 0.0f);
  // The frame is marked for update and every matrix flagged before the hierarchy update, which is
  // the step that recomputes the node matrices and so must come last.
  if (RwFrame* f = ActorSysClumpFrame(clone)) RwFrameUpdateObjects(f);
  if (v->pMatrixArray != nullptr)
    for (RwInt32 i = 0; i < v->numNodes; ++i) v->pMatrixArray[i].flags = 0xFFFFFFFFu;
  RpHAnimHierarchyUpdateMatrices(v);
}

// The -1 keeps "no answer" apart from 0, "outside", so ActorFrustumTest can leave the status
// alone.
int32_t ActorSysFrustumTest(const RwSphere* sphere) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  if (camera == nullptr || RwCameraGetFrame(camera) == nullptr) return -1;
  return int32_t(RwCameraFrustumTestSphere(camera, sphere));
}

void ActorSysMaterialAlphaSet(VkiModelCloneRec_* clone, uint8_t alpha) {
  for (int32_t i = 0; i < clone->matQty; ++i) {
    RpMaterial* m = clone->matAddrArr[i];
    if (m == nullptr) continue;
    // The colour is copied and written back whole so that red, green and blue survive.
    RwRGBA c = *RpMaterialGetColor(m);
    c.alpha = alpha;
    RpMaterialSetColor(m, &c);
  }
}

// The pointer leads into the hierarchy's own array, so it must not outlive the clone. With 20
// nodes, indices 0 to 19 are accepted.
RwMatrix* ActorSysHierarchyMatrix(VkiModelCloneRec_* clone, int32_t nodeIndex) {
  RpHAnimHierarchy* v = clone->rwVisibleHierarchyPtr;
  if (v == nullptr || v->pMatrixArray == nullptr || nodeIndex < 0 || nodeIndex >= v->numNodes) return nullptr;
  return &v->pMatrixArray[nodeIndex];
}

namespace {

struct SkinFind_ {
  const RpSkin* skin;
};

// Each skinned atomic overwrites the result, so the last one visited wins. Returning the atomic
// keeps the clump iteration going; null would end it.
RpAtomic* SkinFindCb(RpAtomic* atomic, void* data) {
  const RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g != nullptr)
    if (const RpSkin* skin = RpSkinGeometryGetSkin(g)) static_cast<SkinFind_*>(data)->skin = skin;
  return atomic;
}

}  // namespace

void ActorSysIbm(VkiModelCloneRec_* clone, int32_t nodeIndex, RwMatrix* out) {
  SkinFind_ find = {nullptr};
  if (clone->rwClumpPtr != nullptr) RpClumpForAllAtomics(clone->rwClumpPtr, SkinFindCb, &find);
  const RwMatrix* ibm = find.skin != nullptr ? RpSkinGetSkinToBoneMatrices(find.skin) : nullptr;
  // The index is checked against the skin's bone count, not the hierarchy's node count. Either way
  // *out is written.
  if (ibm != nullptr && nodeIndex >= 0 && nodeIndex < RpSkinGetNumBones(find.skin)) {
    *out = ibm[nodeIndex];
    return;
  }
  *out = RwMatrix{{1, 0, 0}, 0x20003u, {0, 1, 0}, 0, {0, 0, 1}, 0, {0, 0, 0}, 0};
}
