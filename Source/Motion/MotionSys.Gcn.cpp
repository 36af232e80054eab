// The motion module's renderer side: animations, their interpolators and the hierarchies they pose.
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwStream.h"
#include "Source/Motion/MotionLocal.h"

// Keeps the RenderWare animation calls behind small functions, so the module's other code works
// through pointers and plain values. Loading reads the chunk header first and passes its length on
// to the animation read. An interpolator is then created for the animation, set to a time, and its
// frames can be blended into those of a hierarchy, whose matrices are updated last.
bool MotionSysChunkRead(RwStream* stream, uint32_t* length) {
  RwChunkHeaderInfo info;
  // The header is already consumed when its type turns out to be another, and *length is then left
  // as it was.
  if (!RwStreamReadChunkHeaderInfo(stream, &info) || info.type != rwID_ANIMANIMATION) return false;
  *length = info.length;
  return true;
}

RtAnimAnimation* MotionSysAnimRead(RwStream* stream, uint32_t length) {
  return RtAnimAnimationStreamReadChunk(stream, length);
}

void MotionSysAnimDestroy(RtAnimAnimation* anim) {
  if (anim != nullptr) RtAnimAnimationDestroy(anim);
}

float MotionSysAnimDuration(const RtAnimAnimation* anim) {
  return RtAnimAnimationGetDuration(anim);
}

int32_t MotionSysAnimNodeQty(const RtAnimAnimation* anim) {
  return RtAnimAnimationGetNumNodes(anim);
}

RtAnimInterpolator* MotionSysInterpCreate(RtAnimAnimation* anim) {
  RtAnimInterpolator* interp =
      RtAnimInterpolatorCreate(RtAnimAnimationGetNumNodes(anim), MOTION_KEY_FRAME_SIZE);
  if (interp == nullptr) return nullptr;
  // The caller gets only null on failure, so the interpolator has to be destroyed here or it would
  // leak.
  if (!RtAnimInterpolatorSetCurrentAnim(interp, anim)) {
    RtAnimInterpolatorDestroy(interp);
    return nullptr;
  }
  return interp;
}

void MotionSysInterpDestroy(RtAnimInterpolator* interp) {
  if (interp != nullptr) RtAnimInterpolatorDestroy(interp);
}

void MotionSysInterpTimeSet(RtAnimInterpolator* interp, float time) {
  RtAnimInterpolatorSetCurrentTime(interp, time);
}

int32_t MotionSysInterpNodeQty(const RtAnimInterpolator* interp) {
  return interp->numNodes;
}

RpHAnimInterpFrame* MotionSysInterpFrame(RtAnimInterpolator* interp, int32_t node) {
  return RtAnimInterpolatorGetInterpFrame(interp, node);
}

int32_t MotionSysHierNodeQty(const RpHAnimHierarchy* hier) {
  return hier->numNodes;
}

int32_t MotionSysHierIndex(const RpHAnimHierarchy* hier, int32_t nodeId) {
  return RpHAnimIDGetIndex(hier, nodeId);
}

RpHAnimInterpFrame* MotionSysHierFrame(RpHAnimHierarchy* hier, int32_t node) {
  // The hierarchy's frames live in its current interpolator, so it must have one.
  return RtAnimInterpolatorGetInterpFrame(hier->currentAnim, node);
}

void MotionSysHierBlend(RpHAnimHierarchy* hier, RpHAnimInterpFrame* target, RpHAnimInterpFrame* source,
                        float r) {
  // target is both the output and the first input, so the blend happens in place.
  hier->currentAnim->keyFrameBlendCB(target, target, source, r);
}

void MotionSysHierUpdate(RpHAnimHierarchy* hier) {
  RpHAnimHierarchyUpdateMatrices(hier);
}
