// Actors: the load and unload callbacks of module 1, evolve, render prep, the frustum test with
// its visibility status, and the bone getters the transforms and layouts use.
#include "Source/Actor/Actor.h"

#include "Base/Log.h"
#include "Base/Saturate.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/Clock/Clock.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Pvs/Pvs.h"
#include "Source/World/World.h"

namespace {

// Loading turns a stream record into an actor that owns a model clone, ties the clone's frame to
// the actor's transform, places it in the visibility set and renderer world, and registers it
// last. From then on ActorGet resolves its identifier. A drawn actor normally goes through
// ActorEvolve, then ActorRenderPrep, then ActorFrustumTest, which share the transform, motion list
// and visStatus kept in the object. Unloading undoes the links before the memory goes.
struct ActorIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  int32_t guidStateId;
  int32_t guidModelId;
};

// Fields are read in stream order, so the order of these calls is the record layout. A failed
// spatial read stops at once; a short read elsewhere shows up in the final r.Ok().
bool IoRead(RwStream* stream, ActorIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->guidStateId = r.S32();
  io->guidModelId = r.S32();
  return r.Ok();
}

// Also serves half-built actors: the object starts zeroed, so a null clonePtr means there is no
// frame or clone to release. The frame is detached first because it belongs to the clone's clump,
// and the transform would otherwise keep a pointer into a destroyed clone.
void ActorFree(ActorObj_* actor) {
  VkiMotionListFree(&actor->motionList);
  if (actor->clonePtr != nullptr) {
    VkiTransformFrameSet(&actor->objHdrRec, nullptr);
    VkiModelCloneDestroy(actor->clonePtr);
  }
  VkiShellMemFree(actor);
}

// The clump leaves the renderer world while the clone still exists, and both member lookups finish
// before ActorFree releases the header they read.
void ActorDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  ActorObj_* actor = reinterpret_cast<ActorObj_*>(hdr);
  if (actor->clonePtr != nullptr) ActorSysWorldRemove(actor->clonePtr);
  const uint32_t guidPvs = VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId);
  if (guidPvs != 0) VkePvsMbrDel(guidPvs, hdr->guidObj);
  VkiWorldDbMbrDel(hdr);
  ActorFree(actor);
}

// The actor is not registered yet, so the add lists nothing; the node is kept all the same.
void PvsNodeTake(ActorObj_* actor) {
  // An identifier of 0 means no visibility set, and pvsNode then keeps its present value. The
  // nearest node is searched from posWs, so the placement must have been applied before this runs.
  const uint32_t guidPvs = VkiWorldMbrIoCbGuidGet(actor->objHdrRec.guidPvsId);
  if (guidPvs == 0) return;
  const int32_t node = VkePvsNodeNearestFind(guidPvs, &actor->transformRec.posWs);
  VkePvsNodeMbrAdd(guidPvs, node, actor->objHdrRec.guidObj, actor->objHdrRec.pvsPriority, 0);
  actor->objHdrRec.pvsNode = static_cast<uint8_t>(node);
}

// Returns the record size on success and 0 on failure.
uint32_t ActorCreate(RwStream* stream) {
  const uint32_t member = VkiWorldMbrCurGuidGet();
  ActorIoRec_ io;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "actor in member %04x: its %u-byte record is cut short\n", member, ACTOR_IO_SIZE);
    return 0;
  }
  // Zeroed memory gives a null motion list and clone, which ActorFree relies on, and a visStatus
  // of ACTOR_VIS_OUT. Opacity and rate need 1.0 set by hand.
  auto* actor = static_cast<ActorObj_*>(VkiShellMemCalloc(1, sizeof(ActorObj_)));
  if (actor == nullptr) return 0;
  VkeObjHdrRec_* hdr = &actor->objHdrRec;
  hdr->module = VKE_MODULE_ID_ACTOR;
  hdr->guidObj = io.guidObj;
  hdr->guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  actor->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  actor->opacity = 1.0f;
  actor->animRate = 1.0f;
  actor->clonePtr = VkiModelCloneCreate(VkiWorldMbrIoCbGuidGet(io.guidModelId));
  if (actor->clonePtr == nullptr) {
    VkLog(VK_LOG_ERROR, "actor %04x in member %04x: its model cannot be cloned\n", io.guidObj, member);
    ActorFree(actor);
    return 0;
  }
  VkiModelCloneRec_* clone = actor->clonePtr;
  clone->guidActor = io.guidObj;
  // Each atomic gets its own copy of the state identifier, so a later change to actor->guidState
  // alone would not reach them.
  for (int32_t i = 0; i < clone->atomicCnt; ++i) clone->atomicPtr[i].guidState = actor->guidState;
  VkiTransformFrameSet(hdr, ActorSysClumpFrame(clone));
  VkiTransformSpatialApply(hdr, &io.spatialRec);
  ActorSysHierarchiesReset(clone);
  PvsNodeTake(actor);
  if (!ActorSysWorldAdd(clone)) {
    VkLog(VK_LOG_ERROR, "actor %04x in member %04x: there is no renderer world to add it to\n", io.guidObj,
          member);
    ActorFree(actor);
    return 0;
  }
  // Registration comes last, so the failure paths above need only ActorFree and no lookup can
  // return a half-built actor.
  VkiWorldMbrSet(hdr);
  return ACTOR_IO_SIZE;
}

// The world module is handed this table's address at boot, so it needs static storage.
const VkiWorldMbrIoRec_ kActorIo = {ActorCreate, ActorDestroy};

}  // namespace

// The module check is what makes the cast valid: only actors carry this module id, and objHdrRec
// is the first member of ActorObj_.
ActorObj_* ActorGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_ACTOR) return nullptr;
  return reinterpret_cast<ActorObj_*>(hdr);
}

void VkiActorModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_ACTOR, &kActorIo);
}

void VkiActorModuleQuit() {}

// The object's time stamp is refreshed even when no motion is listed; velocity then keeps its last
// value.
void ActorEvolve(ActorObj_* actor) {
  VkiClockGameTsObjSet(&actor->objHdrRec);
  if (VkiMotionListFirst(actor->motionList) == nullptr) return;
  // The evolve stores the velocity only while the actor lives: an event script may unload it.
  VkiMotionListEvolve(&actor->motionList, &actor->objHdrRec, actor->animRate, &actor->velocity);
}

// For example 0.5 gives 127.5 and so 127, while -0.5 gives -127, whose low byte is 129. Nothing
// clamps to 0-255.
uint8_t ActorAlphaOf(float opacity) {
  return static_cast<uint8_t>(VkSatS32(255.0f * opacity) & 0xFF);
}

void ActorRenderPrep(ActorObj_* actor) {
  VkeObjHdrRec_* hdr = &actor->objHdrRec;
  VkiModelCloneRec_* clone = actor->clonePtr;
  VkiTransformPosWsGet(hdr);
  RwFrame* frame = ActorSysClumpFrame(clone);
  // When the clump's frame is no longer the one the transform holds, the frame and its matrix are
  // replaced together. Both flags are raised before the sync call below, since the new matrix has
  // not received this actor's placement.
  if (actor->transformRec.rwFramePtr != frame) {
    actor->transformRec.rwFramePtr = frame;
    actor->transformRec.rwMatrixPtr = ActorSysFrameMatrix(frame);
    actor->transformRec.syncFlags |= VKE_TRANSFORM_FLAG_POS | VKE_TRANSFORM_FLAG_ORIENT;
  }
  VkiTransformSync(hdr);
  if (clone->rwVisibleHierarchyPtr != nullptr && VkiMotionListFirst(actor->motionList) != nullptr)
    VkiMotionListBlend(&actor->motionList, clone->rwBlendingHierarchyPtr, clone->rwVisibleHierarchyPtr,
                       clone->guidRig);
  // clone->opacity remembers what the materials last received, so they are walked only after a
  // change. A NaN opacity never compares equal and would rewrite them on every call.
  if (clone->opacity != actor->opacity) {
    clone->opacity = actor->opacity;
    ActorSysMaterialAlphaSet(clone, ActorAlphaOf(actor->opacity));
  }
}

// With radius 5, centre (1, 1, 1), scale (2, 1, 3) and matrix position (10, 0, 0), the radius
// becomes 15 and the centre (2, 1, 3), then (12, 1, 3). Without a matrix the sphere stays
// untranslated.
RwSphere ActorFrustumSphere(const ActorObj_* actor) {
  RwSphere sphere = actor->clonePtr->modelSphere;
  const RwV3d s = actor->transformRec.scale;
  if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
    float m = 0.0f;
    for (float v : {s.x, s.y, s.z})
      if (v > m) m = v;
    sphere.radius *= m;
    if (s.x != 1.0f) sphere.center.x *= s.x;
    if (s.y != 1.0f) sphere.center.y *= s.y;
    if (s.z != 1.0f) sphere.center.z *= s.z;
  }
  if (const RwMatrix* mat = actor->transformRec.rwMatrixPtr) {
    sphere.center.x += mat->pos.x;
    sphere.center.y += mat->pos.y;
    sphere.center.z += mat->pos.z;
  }
  return sphere;
}

bool ActorFrustumTest(ActorObj_* actor) {
  const VkiModelCloneRec_* clone = actor->clonePtr;
  const RwSphere sphere = ActorFrustumSphere(actor);
  const int32_t test = ActorSysFrustumTest(&sphere);
  // No usable camera: the status is left as it was, since nothing was learned about visibility.
  if (test < 0) return false;
  // The status advances once per call, not per frame. From OUT, the results inside, inside,
  // outside, outside give CAME_IN, IN, WENT_OUT, OUT; a second test in one frame would already
  // turn CAME_IN into IN.
  const int32_t was = actor->visStatus;
  if (test == 0) {
    actor->visStatus = (was == ACTOR_VIS_CAME_IN || was == ACTOR_VIS_IN) ? ACTOR_VIS_WENT_OUT : ACTOR_VIS_OUT;
    return false;
  }
  actor->visStatus = (was == ACTOR_VIS_OUT || was == ACTOR_VIS_WENT_OUT) ? ACTOR_VIS_CAME_IN : ACTOR_VIS_IN;
  // A clone without a clump still gets its status updated but is not drawn.
  return clone->rwClumpPtr != nullptr;
}

RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex) {
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_ACTOR) return nullptr;
  ActorObj_* actor = reinterpret_cast<ActorObj_*>(hdr);
  // The registry must return this very header, so an actor still being created gets null here.
  if (VkiWorldMbrGet(hdr->guidObj) != hdr || actor->clonePtr == nullptr) return nullptr;
  return ActorSysHierarchyMatrix(actor->clonePtr, nodeIndex);
}

// Unlike the getter above, this one does not consult the registry and never returns null. Callers
// that need two matrices at once must copy the first.
RwMatrix* VkiActorHierarchyMatrixIbmGet(VkeObjHdrRec_* hdr, int32_t nodeIndex) {
  static RwMatrix ibm;
  ActorObj_* actor =
      hdr != nullptr && hdr->module == VKE_MODULE_ID_ACTOR ? reinterpret_cast<ActorObj_*>(hdr) : nullptr;
  if (actor != nullptr && actor->clonePtr != nullptr)
    ActorSysIbm(actor->clonePtr, nodeIndex, &ibm);
  else
    ibm = RwMatrix{{1, 0, 0}, 0x20003u, {0, 1, 0}, 0, {0, 0, 1}, 0, {0, 0, 0}, 0};
  return &ibm;
}
