// Skeletal animation: standard key-frame animations (chunk 0x1B) and the interpolators that play
// them.
//
// Interpolation: for each node the two key frames around t (the latest key at or before t and the
// node's next key), rotations by spherical and translations by linear interpolation. Time outside
// [0, duration] is clamped. A new interpolator holds identity frames.
#pragma once

#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTypes.h"

constexpr RwUInt32 rwID_ANIMANIMATION = 0x1B;
constexpr RwInt32 rpHANIMSTDKEYFRAMETYPEID = 1;
constexpr RwInt32 rpHANIMSTDKEYFRAMESIZE = 36;  // bytes of a standard key frame in the chunk

// Rotation: imaginary part then real part.
struct RtQuat {
  RwV3d imag;
  RwReal real;
};

struct RpHAnimKeyFrame {
  RpHAnimKeyFrame* prevFrame;  // the same node's previous key (null for its first)
  RwReal time;
  RtQuat q;
  RwV3d t;
};

// One node's pose: writable by engine code between updates.
struct RpHAnimInterpFrame {
  RtQuat q;
  RwV3d t;
};

struct RtAnimAnimation {
  RwInt32 typeID;  // key-frame scheme: 1 standard
  RwInt32 numFrames;
  RwInt32 flags;
  RwReal duration;  // seconds
  RpHAnimKeyFrame* pFrames;
  RwInt32 numNodes;
};

// out = blend of in1 toward in2 by r (0 gives in1); out may be in1 or in2.
using RtAnimKeyFrameBlendCallBack = void (*)(void* out, void* in1, void* in2, RwReal r);

struct RtAnimInterpolator {
  RtAnimAnimation* pCurrentAnim;
  RwReal currentTime;
  RwInt32 numNodes;
  RwInt32 maxKeyFrameSize;  // bytes; at least what was asked
  RwInt32 currentInterpKeyFrameSize;
  RwInt32 keyFrameTypeID;
  RtAnimKeyFrameBlendCallBack keyFrameBlendCB;
  RpHAnimInterpFrame* frames;  // numNodes
};

// Reads the 0x1B chunk body (the stream stands after its header); scheme 1 only.
RtAnimAnimation* RtAnimAnimationStreamRead(RwStream* stream);
RtAnimAnimation* RtAnimAnimationStreamReadChunk(RwStream* stream, RwUInt32 length);
// Header and body; the keys are written in the order they are held (the reader's order).
RtAnimAnimation* RtAnimAnimationStreamWrite(const RtAnimAnimation* animation, RwStream* stream);
RwUInt32 RtAnimAnimationStreamGetSize(const RtAnimAnimation* animation);
// numFrames key frames (zeroed, prevFrame links to set by the caller), scheme 1.
RtAnimAnimation* RtAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration);
RwBool RtAnimAnimationDestroy(RtAnimAnimation* animation);
RwInt32 RtAnimAnimationGetNumNodes(const RtAnimAnimation* animation);
RwReal RtAnimAnimationGetDuration(const RtAnimAnimation* animation);

RtAnimInterpolator* RtAnimInterpolatorCreate(RwInt32 numNodes, RwInt32 maxKeyFrameSize);
void RtAnimInterpolatorDestroy(RtAnimInterpolator* interpolator);
// The animation's nodes must fit; the time goes back to 0.
RwBool RtAnimInterpolatorSetCurrentAnim(RtAnimInterpolator* interpolator, RtAnimAnimation* animation);
RtAnimAnimation* RtAnimInterpolatorGetCurrentAnim(const RtAnimInterpolator* interpolator);
RwBool RtAnimInterpolatorSetCurrentTime(RtAnimInterpolator* interpolator, RwReal time);
// Type 1 (standard) only.
RwBool RtAnimInterpolatorSetKeyFrameCallBacks(RtAnimInterpolator* interpolator, RwInt32 keyFrameTypeID);
// Frames, time, animation and key-frame type; the node counts must match.
RwBool RtAnimInterpolatorCopy(RtAnimInterpolator* destination, const RtAnimInterpolator* source);
RpHAnimInterpFrame* RtAnimInterpolatorGetInterpFrame(RtAnimInterpolator* interpolator, RwInt32 node);

// The standard blend: slerp of the rotations (the shorter way), lerp of the translations.
void RpHAnimKeyFrameBlend(void* out, void* in1, void* in2, RwReal r);
// Rotation matrix and translation of a pose.
RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* matrix);
