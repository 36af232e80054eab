// The actor module's script-facing operations and its 22 globals.
#include "Source/Actor/Actor.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/Clock/Clock.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Pvs/Pvs.h"

// Scripts reach actors through these operations, which resolve the identifier with ActorGet on
// each call and then act on the object or its motion list. Setters mostly just store a value that
// a later evolve, render prep or draw picks up, so their effect is not immediate. Prep should come
// before drawing, because the frustum test reads the matrix that prep refreshes.
// VkiActorModuleRegister publishes the operations under their script names.
void VkeActorEvolve(uint32_t guid) {
  if (ActorObj_* a = ActorGet(guid)) ActorEvolve(a);
}

// The camera's position is only a condition; its value is not passed on.
void VkeActorRenderPrep(uint32_t guid, uint32_t guidCamera) {
  ActorObj_* a = ActorGet(guid);
  if (a != nullptr && VkeTransformPosWsGet(guidCamera) != nullptr) ActorRenderPrep(a);
}

// The frustum test also updates the visibility status, so it runs even for actors that end up
// undrawn. The actor's render state must be set before its model is rendered.
void VkeActorRender(uint32_t guid) {
  ActorObj_* a = ActorGet(guid);
  if (a == nullptr || !ActorFrustumTest(a)) return;
  VkeRenderStateSet(a->guidState);
  VkiModelRender(a->clonePtr);
}

// No render state is set here; the clone's atomics carry the actor's guidState from loading.
void VkeActorRenderSort(uint32_t guid) {
  ActorObj_* a = ActorGet(guid);
  if (a != nullptr && ActorFrustumTest(a)) VkiModelRenderSort(a->clonePtr);
}

void VkeActorPvsMbrEvolve(uint32_t guid, uint32_t, int32_t, int32_t) {
  VkeActorEvolve(guid);
}

// Here the visibility set's root position takes the place of the camera check in
// VkeActorRenderPrep.
void VkeActorPvsMbrRenderPrep(uint32_t guid, uint32_t guidPvs, int32_t, int32_t) {
  ActorObj_* a = ActorGet(guid);
  if (a != nullptr && VkePvsRootPosGet(guidPvs) != nullptr) ActorRenderPrep(a);
}

void VkeActorPvsMbrRender(uint32_t guid, uint32_t, int32_t, int32_t) {
  VkeActorRender(guid);
}

// A missing actor gives 0, the same value as ACTOR_VIS_OUT.
int32_t VkeActorVisStatusGet(uint32_t guid) {
  const ActorObj_* a = ActorGet(guid);
  return a != nullptr ? a->visStatus : 0;
}

// Points into the actor itself, so writes change its velocity and the pointer dies with the actor.
// The motion evolve may overwrite the value.
RwV3d* VkeActorVelocityGet(uint32_t guid) {
  ActorObj_* a = ActorGet(guid);
  return a != nullptr ? &a->velocity : nullptr;
}

void VkeActorVelocitySet(uint32_t guid, const RwV3d* velocity) {
  ActorObj_* a = ActorGet(guid);
  if (a != nullptr && velocity != nullptr) a->velocity = *velocity;
}

float VkeActorOpacityGet(uint32_t guid) {
  const ActorObj_* a = ActorGet(guid);
  return a != nullptr ? a->opacity : 1.0f;
}

// Stored unchecked; the materials change only at the next ActorRenderPrep.
void VkeActorOpacitySet(uint32_t guid, float opacity) {
  if (ActorObj_* a = ActorGet(guid)) a->opacity = opacity;
}

// The model's radius before scaling. The clone needs no null check, because an actor is registered
// only once it has one.
float VkeActorRadiusGet(uint32_t guid) {
  const ActorObj_* a = ActorGet(guid);
  return a != nullptr ? a->clonePtr->modelSphere.radius : 0.0f;
}

// Changes the sphere that culling starts from, so a radius of 4 at scale 2 is tested as 8. The
// centre stays.
void VkeActorRadiusSet(uint32_t guid, float radius) {
  if (ActorObj_* a = ActorGet(guid)) a->clonePtr->modelSphere.radius = radius;
}

float VkeActorMotionAnimRateGet(uint32_t guid) {
  const ActorObj_* a = ActorGet(guid);
  return a != nullptr ? a->animRate : 1.0f;
}

void VkeActorMotionAnimRateSet(uint32_t guid, float rate) {
  ActorObj_* a = ActorGet(guid);
  if (a == nullptr) return;
  // A negative product means the direction flips. A motion of duration 2.0 at elapsed 0.5 moves to
  // 1.5. A product of 0 leaves the times alone.
  if (a->animRate * rate < 0.0f)
    for (VkiMotionListRec_* r = VkiMotionListFirst(a->motionList); r != nullptr; r = VkiMotionListNext(r))
      r->elapsedTime = r->duration - r->elapsedTime;
  a->animRate = rate;
}

// The time stamp is refreshed first because the new entry is given its address.
void VkeActorMotionStart(uint32_t guid, uint32_t guidMotion) {
  ActorObj_* a = ActorGet(guid);
  if (a == nullptr) return;
  VkiClockGameTsObjSet(&a->objHdrRec);
  VkiMotionListMotionAdd(guidMotion, &a->motionList, &a->objHdrRec.ts);
}

void VkeActorMotionStop(uint32_t guid, uint32_t guidMotion) {
  ActorObj_* a = ActorGet(guid);
  if (a != nullptr) VkiMotionListRecRemove(&a->motionList, VkiMotionListFind(a->motionList, guidMotion));
}

// The actor stays loaded and can start motions again; ActorFree uses the same call at unload.
void VkeActorMotionStopAll(uint32_t guid) {
  if (ActorObj_* a = ActorGet(guid)) VkiMotionListFree(&a->motionList);
}

namespace {

// Null when either the actor is missing or the motion is not in its list, so the three setters
// below do nothing for a motion that was not started.
VkiMotionListRec_* Entry(uint32_t guid, uint32_t guidMotion) {
  ActorObj_* a = ActorGet(guid);
  return a != nullptr ? VkiMotionListFind(a->motionList, guidMotion) : nullptr;
}

}  // namespace

void VkeActorMotionSpeedSet(uint32_t guid, uint32_t guidMotion, float speed) {
  if (VkiMotionListRec_* r = Entry(guid, guidMotion)) r->speed = speed;
}

// With a duration of 2.0, a time of 2.0 is accepted and 2.1 is ignored rather than clamped. NaN
// fails both comparisons.
void VkeActorMotionTimeSet(uint32_t guid, uint32_t guidMotion, float time) {
  VkiMotionListRec_* r = Entry(guid, guidMotion);
  if (r != nullptr && time >= 0.0f && time <= r->duration) r->elapsedTime = time;
}

void VkeActorMotionWeightSet(uint32_t guid, uint32_t guidMotion, float weight) {
  // Written as a negated range test so that NaN is rejected too; weight < 0 || weight > 1 would
  // let it through.
  if (!(weight >= 0.0f && weight <= 1.0f)) return;
  if (VkiMotionListRec_* r = Entry(guid, guidMotion)) r->weight = weight;
}

// In the signature strings g is an identifier, i an integer, f a float and v a vector pointer,
// with the result after ">". "ggf" thus describes two identifiers and a float. A string must
// change together with its function's parameters, as the two are paired only here.
void VkiActorModuleRegister() {
  VkiScriptCallInReg(VkeActorEvolve, "VkgActorEvolve", "g");
  VkiScriptCallInReg(VkeActorRenderPrep, "VkgActorRenderPrep", "gg");
  VkiScriptCallInReg(VkeActorRender, "VkgActorRender", "g");
  VkiScriptCallInReg(VkeActorRenderSort, "VkgActorRenderSort", "g");
  VkiScriptCallInReg(VkeActorPvsMbrEvolve, "VkgActorPvsMbrEvolve", "ggii");
  VkiScriptCallInReg(VkeActorPvsMbrRenderPrep, "VkgActorPvsMbrRenderPrep", "ggii");
  VkiScriptCallInReg(VkeActorPvsMbrRender, "VkgActorPvsMbrRender", "ggii");
  VkiScriptCallInReg(VkeActorVisStatusGet, "VkgActorVisStatusGet", "g>i");
  VkiScriptCallInReg(VkeActorVelocityGet, "VkgActorVelocityGet", "g>v");
  VkiScriptCallInReg(VkeActorVelocitySet, "VkgActorVelocitySet", "gv");
  VkiScriptCallInReg(VkeActorOpacityGet, "VkgActorOpacityGet", "g>f");
  VkiScriptCallInReg(VkeActorOpacitySet, "VkgActorOpacitySet", "gf");
  VkiScriptCallInReg(VkeActorRadiusGet, "VkgActorRadiusGet", "g>f");
  VkiScriptCallInReg(VkeActorRadiusSet, "VkgActorRadiusSet", "gf");
  VkiScriptCallInReg(VkeActorMotionAnimRateGet, "VkgActorMotionAnimRateGet", "g>f");
  VkiScriptCallInReg(VkeActorMotionAnimRateSet, "VkgActorMotionAnimRateSet", "gf");
  VkiScriptCallInReg(VkeActorMotionStart, "VkgActorMotionStart", "gg");
  VkiScriptCallInReg(VkeActorMotionStop, "VkgActorMotionStop", "gg");
  VkiScriptCallInReg(VkeActorMotionStopAll, "VkgActorMotionStopAll", "g");
  VkiScriptCallInReg(VkeActorMotionSpeedSet, "VkgActorMotionSpeedSet", "ggf");
  VkiScriptCallInReg(VkeActorMotionTimeSet, "VkgActorMotionTimeSet", "ggf");
  VkiScriptCallInReg(VkeActorMotionWeightSet, "VkgActorMotionWeightSet", "ggf");
}
