// The loaded motion and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Motion/Motion.h"

struct RtAnimAnimation;
struct RpHAnimInterpFrame;

constexpr uint32_t MOTION_IO_SIZE = 80;
constexpr uint32_t MOTION_EVENT_IO_SIZE = 8;
constexpr uint32_t MOTION_CHUNK_HEADER_SIZE = 12;
constexpr int32_t MOTION_NAME_SIZE = 32;
constexpr int32_t MOTION_KEY_FRAME_SIZE = 36;

struct MotionEventRec_ {
  float time;
  uint32_t guidScript;
};

struct MotionObj_ {
  VkeObjHdrRec_ objHdrRec;
  char name[MOTION_NAME_SIZE + 1];  // always terminated
  float priority;
  RwV3d velocity;
  float duration;
  int32_t loopCount;
  float blendDuration;
  uint32_t guidRig;
  int32_t numNodes;
  int32_t fullHier;
  int32_t rigNodeId;
  int32_t rigOverride;
  int32_t eventQty;
  MotionEventRec_* eventArr;  // ascending time
  RtAnimAnimation* rwAnimPtr;
};

// Null unless the identifier names a loaded motion.
MotionObj_* MotionGet(uint32_t guid);
// A motion being unloaded: its playing records are marked removed.
void MotionListMotionGone(uint32_t guidMotion);

// ===================== Renderer side (MotionSys.Gcn.cpp)

// The chunk header after the events: the body length when it is an animation.
bool MotionSysChunkRead(RwStream* stream, uint32_t* length);
// Reads exactly `length` bytes of animation; null on failure.
RtAnimAnimation* MotionSysAnimRead(RwStream* stream, uint32_t length);
void MotionSysAnimDestroy(RtAnimAnimation* anim);
float MotionSysAnimDuration(const RtAnimAnimation* anim);
int32_t MotionSysAnimNodeQty(const RtAnimAnimation* anim);
// An interpolator of the animation's nodes playing it; null on failure.
RtAnimInterpolator* MotionSysInterpCreate(RtAnimAnimation* anim);
void MotionSysInterpDestroy(RtAnimInterpolator* interp);
void MotionSysInterpTimeSet(RtAnimInterpolator* interp, float time);
int32_t MotionSysInterpNodeQty(const RtAnimInterpolator* interp);
RpHAnimInterpFrame* MotionSysInterpFrame(RtAnimInterpolator* interp, int32_t node);
// The hierarchy's node count, the index of a node id (-1 when absent) and its interpolated frame.
int32_t MotionSysHierNodeQty(const RpHAnimHierarchy* hier);
int32_t MotionSysHierIndex(const RpHAnimHierarchy* hier, int32_t nodeId);
RpHAnimInterpFrame* MotionSysHierFrame(RpHAnimHierarchy* hier, int32_t node);
// target = target blended toward source by r, through the hierarchy's key-frame blend.
void MotionSysHierBlend(RpHAnimHierarchy* hier, RpHAnimInterpFrame* target, RpHAnimInterpFrame* source,
                        float r);
void MotionSysHierUpdate(RpHAnimHierarchy* hier);
