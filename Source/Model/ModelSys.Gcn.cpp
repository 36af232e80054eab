// The model module's renderer side: clumps, their spheres and hierarchies, skins, clone steps,
// depths, the level-of-detail choice and drawing.
#include <cstring>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpLODAtomic/RpLODAtomic.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpUserData/RpUserData.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Model/ModelLocal.h"
#include "Source/Shell/ShellMem.h"

namespace {

// Added to a frame-driven hierarchy's flags, so that an update writes both kinds of matrix.
constexpr RwInt32 kHierFramesFlags = rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS;

RpAtomic* ModelSphereCb(RpAtomic* atomic, void* data) {
  auto* sphere = static_cast<RwSphere*>(data);
  // A stale sphere is brought up to date first; otherwise the comparison would use an outdated
  // radius.
  if (RpAtomicIsBoundingSphereStale(atomic)) _rpAtomicResyncInterpolatedSphere(atomic);
  const RwSphere* s = RpAtomicGetBoundingSphere(atomic);
  // Strictly larger, so the earlier atomic wins a tie. The sphere passed in must start with radius
  // 0.
  if (s->radius > sphere->radius) *sphere = *s;
  return atomic;
}

// The frame's own hierarchy, else the first one met depth first below it.
RpHAnimHierarchy* ModelHierarchyFind(RwFrame* frame) {
  if (frame == nullptr) return nullptr;
  if (RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(frame)) return h;
  for (RwFrame* c = frame->child; c != nullptr; c = c->next) {
    if (RpHAnimHierarchy* h = ModelHierarchyFind(c)) return h;
  }
  return nullptr;
}

RpAtomic* ModelSkinAnyCb(RpAtomic* atomic, void* data) {
  RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g == nullptr || RpSkinGeometryGetSkin(g) == nullptr) return atomic;
  *static_cast<bool*>(data) = true;
  // One skin settles the answer, and null ends the walk.
  return nullptr;
}

bool ModelSkinAny(RpClump* clump) {
  bool any = false;
  RpClumpForAllAtomics(clump, ModelSkinAnyCb, &any);
  return any;
}

// What skinning reads: a skin missing any of it ends the walk (its atomic keeps the hierarchy).
bool ModelSkinComplete(const RpAtomic* atomic, const RpSkin* skin, RpHAnimHierarchy* hierarchy) {
  // The first test reads back the hierarchy that ModelSkinSetCb has just attached, so this must
  // run after it.
  return RpSkinAtomicGetHAnimHierarchy(atomic) != nullptr && RpSkinGetSkinToBoneMatrices(skin) != nullptr &&
         RpHAnimHierarchyGetMatrixArray(hierarchy) != nullptr && RpSkinGetNumBones(skin) > 0 &&
         RpSkinGetVertexBoneIndices(skin) != nullptr && RpSkinGetVertexBoneWeights(skin) != nullptr &&
         hierarchy->parentFrame != nullptr;
}

RpAtomic* ModelSkinSetCb(RpAtomic* atomic, void* data) {
  auto* hierarchy = static_cast<RpHAnimHierarchy*>(data);
  RpGeometry* g = RpAtomicGetGeometry(atomic);
  const RpSkin* skin = g != nullptr ? RpSkinGeometryGetSkin(g) : nullptr;
  if (skin == nullptr) return atomic;
  // Ends the whole walk, not just this atomic: those after it in the clump get no hierarchy.
  if (RpSkinAtomicGetType(atomic) == rpNASKINTYPE) return nullptr;
  RpSkinAtomicSetHAnimHierarchy(atomic, hierarchy);
  return ModelSkinComplete(atomic, skin, hierarchy) ? atomic : nullptr;
}

void ModelSkinSet(RpClump* clump, RpHAnimHierarchy* hierarchy) {
  RpClumpForAllAtomics(clump, ModelSkinSetCb, hierarchy);
}

// Skinned: bones in world space for the skin, flags 0. Frame-driven: the hierarchy writes the
// frames' modelling and world matrices.
void ModelHierarchyType(RpClump* clump, RpHAnimHierarchy* hierarchy, int32_t hierType) {
  if (hierType == MODEL_HIER_SKINNED) {
    // Skinned atomics keep a pointer to their hierarchy, so this has to run again for each cloned
    // clump with the clone's own.
    ModelSkinSet(clump, hierarchy);
    RpHAnimHierarchySetFlags(hierarchy, 0);
  } else {
    // The flags are added to those already set, while the skinned case replaces them all.
    RpHAnimHierarchySetFlags(hierarchy, RpHAnimHierarchyGetFlags(hierarchy) | kHierFramesFlags);
    // Ties the hierarchy's nodes to the frames of its own clump; without this there would be no
    // frames to write to.
    RpHAnimHierarchyAttach(hierarchy);
  }
  RtAnimInterpolatorSetKeyFrameCallBacks(hierarchy->currentAnim, rpHANIMSTDKEYFRAMETYPEID);
}

void ModelInterpIdentity(RpHAnimHierarchy* hierarchy) {
  RtAnimInterpolator* interp = hierarchy->currentAnim;
  for (RwInt32 i = 0; i < interp->numNodes; ++i) {
    RpHAnimInterpFrame* f = RtAnimInterpolatorGetInterpFrame(interp, i);
    // A quaternion of (0, 0, 0, 1) and a zero translation: each node starts unrotated and unmoved.
    if (f != nullptr) *f = RpHAnimInterpFrame{{{0, 0, 0}, 1}, {0, 0, 0}};
  }
}

// Serves two passes over the same atomics: with a null array the walk only counts, with an array
// it also fills.
struct ModelMatWalk_ {
  RpMaterial** arr;
  int32_t qty;
};

RpAtomic* ModelMatCb(RpAtomic* atomic, void* data) {
  auto* walk = static_cast<ModelMatWalk_*>(data);
  const RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g == nullptr) return atomic;
  for (RwInt32 i = 0; i < RpGeometryGetNumMaterials(g); ++i) {
    // Each material slot gets its own entry, so a material used in two slots is listed twice.
    if (walk->arr != nullptr) walk->arr[walk->qty] = RpGeometryGetMaterial(g, i);
    ++walk->qty;
  }
  return atomic;
}

// Declared ahead because the hook below needs it, while its body depends on the clone's data
// further down.
RwInt32 ModelLodAtomicLodSelectCb(RpAtomic* atomic);

RpAtomic* ModelLodHookCb(RpAtomic* atomic, void*) {
  // The callback only returns a level number; hooking the atomic's render is what makes drawing
  // ask for it.
  RpLODAtomicSetLODCallBack(atomic, ModelLodAtomicLodSelectCb);
  RpLODAtomicHookRender(atomic);
  return atomic;
}

// The last array named "alpha" wins.
int32_t ModelTranslucent(const RpGeometry* g) {
  // Walks from the end, so the first match is the last such array. The name must match exactly,
  // and without one the geometry counts as opaque.
  for (RwInt32 i = RpGeometryGetUserDataArrayCount(g) - 1; i >= 0; --i) {
    const RpUserDataArray* arr = RpGeometryGetUserDataArray(g, i);
    const RwChar* name = arr != nullptr ? RpUserDataArrayGetName(arr) : nullptr;
    if (name != nullptr && std::strcmp(name, "alpha") == 0) return RpUserDataArrayGetInt(arr, 0);
  }
  return 0;
}

struct ModelAtomicWalk_ {
  VkiModelCloneRec_* clone;
  int32_t qty;
};

RpAtomic* ModelAtomicCb(RpAtomic* atomic, void* data) {
  auto* walk = static_cast<ModelAtomicWalk_*>(data);
  const RpGeometry* g = RpAtomicGetGeometry(atomic);
  if (g == nullptr) return atomic;
  // Like the material walk: while the record array is null this pass only counts. Atomics without
  // geometry are skipped in both passes, which keeps the indexes in step with the count.
  if (VkiModelCloneRec_* clone = walk->clone; clone->atomicPtr != nullptr) {
    VkiModelAtomicRec_* rec = &clone->atomicPtr[walk->qty];
    rec->rwAtomicPtr = atomic;
    rec->cloneRec = clone;
    rec->isTranslucent = ModelTranslucent(g);
  }
  ++walk->qty;
  return atomic;
}

// The first level whose switch distance lies beyond the depth; the last past all of them.
RwInt32 ModelLodAtomicLodSelectCb(RpAtomic* atomic) {
  const VkiModelCloneRec_* clone = modelLists.modelData.clonePtr;
  float depth = 0;
  // Without a clone, distances or a measurable depth the first level is drawn.
  if (clone == nullptr || clone->lodCnt <= 0 || !ModelSysDepth(atomic, &depth)) return 0;
  for (int32_t i = 0; i < clone->lodCnt; ++i) {
    // Expects ascending distances. With 10, 30 and 60, depth 25 picks level 1, depth 10 also level
    // 1, and depth 80 falls through to level 2. An atomic behind the camera has a negative depth
    // and gets level 0.
    if (depth < clone->switchDistArr[i]) return i;
  }
  return clone->lodCnt - 1;
}

}  // namespace

bool ModelSysChunkRead(RwStream* stream, uint32_t* length) {
  RwChunkHeaderInfo info;
  if (!RwStreamReadChunkHeaderInfo(stream, &info) || info.type != rwID_CLUMP) return false;
  *length = info.length;
  return true;
}

bool ModelSysClumpLoad(ModelObj_* model, RwStream* stream, uint32_t length) {
  // Stored on the model at once, so that the caller's clean-up can find it if a later step fails.
  model->rwClumpPtr = RpClumpStreamReadChunk(stream, length);
  if (model->rwClumpPtr == nullptr) return false;
  RpClumpForAllAtomics(model->rwClumpPtr, ModelSphereCb, &model->modelSphere);
  model->rwHierarchyPtr = ModelHierarchyFind(RpClumpGetFrame(model->rwClumpPtr));
  // A clump without a hierarchy is a valid, unanimated model, not a failure.
  if (model->rwHierarchyPtr == nullptr) {
    model->hierType = MODEL_HIER_NONE;
    return true;
  }
  // One skinned atomic is enough to treat the whole clump as skinned.
  model->hierType = ModelSkinAny(model->rwClumpPtr) ? MODEL_HIER_SKINNED : MODEL_HIER_FRAMES;
  ModelHierarchyType(model->rwClumpPtr, model->rwHierarchyPtr, model->hierType);
  return true;
}

// The hierarchy goes first; the clump's destroy then finds it gone from its frame.
void ModelSysFree(ModelObj_* model) {
  if (model->rwHierarchyPtr != nullptr) RpHAnimHierarchyDestroy(model->rwHierarchyPtr);
  model->rwHierarchyPtr = nullptr;
  if (model->rwClumpPtr != nullptr) RpClumpDestroy(model->rwClumpPtr);
  model->rwClumpPtr = nullptr;
}

bool ModelSysCloneClump(VkiModelCloneRec_* clone, const ModelObj_* model) {
  clone->rwClumpPtr = RpClumpClone(model->rwClumpPtr);
  if (clone->rwClumpPtr == nullptr) return false;
  clone->hierType = model->hierType;
  if (clone->hierType == MODEL_HIER_NONE) return true;
  RpHAnimHierarchy* visible = ModelHierarchyFind(RpClumpGetFrame(clone->rwClumpPtr));
  // The template had a hierarchy, so a copy without one is incomplete and the clone fails.
  if (visible == nullptr) return false;
  clone->rwVisibleHierarchyPtr = visible;
  ModelHierarchyType(clone->rwClumpPtr, visible, clone->hierType);
  // Must come before the blending hierarchy is filled, since that takes its starting pose from
  // this one.
  ModelInterpIdentity(visible);
  // Built from the visible hierarchy with the same flags and key frame size, so that the
  // interpolator copy below works between two of the same layout.
  RpHAnimHierarchy* blending = RpHAnimHierarchyCreateFromHierarchy(visible, RpHAnimHierarchyGetFlags(visible),
                                                                   visible->currentAnim->maxKeyFrameSize);
  if (blending == nullptr) return false;
  clone->rwBlendingHierarchyPtr = blending;
  // The new interpolator needs its own callbacks; those set on the visible one do not carry over
  // by themselves.
  RtAnimInterpolatorSetKeyFrameCallBacks(blending->currentAnim, rpHANIMSTDKEYFRAMETYPEID);
  return RtAnimInterpolatorCopy(blending->currentAnim, visible->currentAnim) != FALSE;
}

bool ModelSysCloneMaterials(VkiModelCloneRec_* clone) {
  ModelMatWalk_ walk = {nullptr, 0};
  // First pass, counting only, to size the array.
  RpClumpForAllAtomics(clone->rwClumpPtr, ModelMatCb, &walk);
  clone->matQty = walk.qty;
  if (walk.qty == 0) return true;
  walk.arr = static_cast<RpMaterial**>(VkiShellMemCalloc(uint32_t(walk.qty), sizeof(RpMaterial*)));
  if (walk.arr == nullptr) return false;
  clone->matAddrArr = walk.arr;
  // The second pass uses the count as its write index; without the reset it would write past the
  // end of the array.
  walk.qty = 0;
  RpClumpForAllAtomics(clone->rwClumpPtr, ModelMatCb, &walk);
  return true;
}

bool ModelSysCloneAtomics(VkiModelCloneRec_* clone) {
  // With a single level the choice is always 0, so the atomics keep their plain render callback.
  if (clone->lodCnt > 1) RpClumpForAllAtomics(clone->rwClumpPtr, ModelLodHookCb, nullptr);
  ModelAtomicWalk_ walk = {clone, 0};
  RpClumpForAllAtomics(clone->rwClumpPtr, ModelAtomicCb, &walk);
  if (walk.qty == 0) return true;
  clone->atomicPtr =
      static_cast<VkiModelAtomicRec_*>(VkiShellMemCalloc(uint32_t(walk.qty), sizeof(VkiModelAtomicRec_)));
  if (clone->atomicPtr == nullptr) return false;
  // Set only once the array exists, so the sort loop never walks a null array after a failed
  // allocation.
  clone->atomicCnt = walk.qty;
  walk.qty = 0;
  RpClumpForAllAtomics(clone->rwClumpPtr, ModelAtomicCb, &walk);
  return true;
}

void ModelSysCloneFree(VkiModelCloneRec_* clone) {
  // Both hierarchies go before the clump, as for a model. The record array and the switch
  // distances are left to VkiModelCloneDestroy, and the cleared pointers make a second call find
  // nothing to free.
  if (clone->rwBlendingHierarchyPtr != nullptr) RpHAnimHierarchyDestroy(clone->rwBlendingHierarchyPtr);
  if (clone->rwVisibleHierarchyPtr != nullptr) RpHAnimHierarchyDestroy(clone->rwVisibleHierarchyPtr);
  clone->rwBlendingHierarchyPtr = clone->rwVisibleHierarchyPtr = nullptr;
  if (clone->rwClumpPtr != nullptr) RpClumpDestroy(clone->rwClumpPtr);
  clone->rwClumpPtr = nullptr;
  VkiShellMemFree(clone->matAddrArr);
  clone->matAddrArr = nullptr;
}

bool ModelSysCameraChk() {
  return RwCameraGetCurrentCamera() != nullptr;
}

// Along the view direction, not the straight-line distance.
bool ModelSysDepth(RpAtomic* atomic, float* depth) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  RwFrame* cameraFrame = camera != nullptr ? RwCameraGetFrame(camera) : nullptr;
  RwFrame* frame = RpAtomicGetFrame(atomic);
  // The depth is left unwritten here, so callers must test the result before using it.
  if (cameraFrame == nullptr || frame == nullptr) return false;
  const RwMatrix* c = RwFrameGetLTM(cameraFrame);
  const RwMatrix* a = RwFrameGetLTM(frame);
  // The offset between the two world positions is projected on the camera's view axis: an offset
  // of (3, 0, 4) with the axis (0, 0, 1) gives depth 4, not the distance 5. Behind the camera the
  // result is negative.
  RwV3d d = {a->pos.x - c->pos.x, a->pos.y - c->pos.y, a->pos.z - c->pos.z};
  *depth = d.x * c->at.x + d.y * c->at.y + d.z * c->at.z;
  return true;
}

void ModelSysAtomicDraw(RpAtomic* atomic) {
  // For hooked atomics this callback leads to the level choice, so the clone pointer must be set
  // before the call.
  RpAtomicCallBackRender draw = RpAtomicGetRenderCallBack(atomic);
  if (draw != nullptr && RwCameraGetCurrentCamera() != nullptr) draw(atomic);
}

void ModelSysClumpDraw(RpClump* clump) {
  // Draws in the clump's own order, past the sort lists and without applying the records' state
  // bundles.
  RpClumpRender(clump);
}
