// The motion module's interface: skeletal animations with their playing rules, and the motion
// lists that actors and team players keep (the motions playing on them, by priority) with the
// three operations that start, advance and blend them.
//
// Records removed while a list is being walked (an event script stopping motions or unloading
// their owner) are only marked: every walk skips marked records and the outermost walk frees them.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpHAnimHierarchy;
struct RtAnimInterpolator;

void VkiMotionModuleBoot();
void VkiMotionModuleQuit();
void VkiMotionModuleRegister();

// Blend phases of a playing motion.
enum VkiMotionBlendPhase_ : int32_t {
  MOTION_PHASE_IN = 0,
  MOTION_PHASE_PLAYING = 1,
  MOTION_PHASE_OUT = 2,
};

// One playing motion in an owner's list, in ascending priority.
struct VkiMotionListRec_ {
  VkiMotionListRec_* nextPtr;
  VkiMotionListRec_* prevPtr;
  uint32_t guidMotion;
  int32_t fullHier;  // 1: the motion covers the whole rig
  int32_t mirror;    // 0 at start; the owner sets it
  int32_t rigNodeId;
  float priority;
  float blendTime;
  float blendDuration;
  float duration;
  int32_t loopCount;   // counts down; 0 plays forever
  float blendRatio;    // 0 to 1
  int32_t blendPhase;  // VkiMotionBlendPhase_
  VkiClockTsRec ts;    // the owner's time stamp at the last evolve
  float elapsedTime;
  float speed;   // 1.0 at start
  float weight;  // 1.0 at start
  RwV3d velocity;
  RtAnimInterpolator* rwInterpPtr;
  // Bookkeeping of the module: removed and waiting to be freed, and the chain of every live record
  // (a motion unloaded while it plays marks its records).
  int32_t removed;
  VkiMotionListRec_* allNextPtr;
  VkiMotionListRec_* allPrevPtr;
  VkiMotionListRec_* graveNextPtr;
};

// Starts the motion on the list with the owner's time stamp; 1 on success, 0 (list unchanged) when
// the motion is not loaded or an allocation fails. The first motion of an empty list is fully
// blended in at once.
int32_t VkiMotionListMotionAdd(uint32_t guidMotion, VkiMotionListRec_** list, const VkiClockTsRec* ts);
// Advances every motion by the owner's time since its last evolve times the rate, fires events
// (scripts get the owner and the motion) and prunes motions hidden behind a full-body one;
// velocity receives the root displacement of this step. When an event script unloads the owner the
// walk stops at once and neither the list nor velocity is touched again.
void VkiMotionListEvolve(VkiMotionListRec_** list, VkeObjHdrRec_* owner, float animRate, RwV3d* velocity);
// Mixes the list into the blending hierarchy from the lowest priority up, copies the head motion's
// nodes into the visible hierarchy retargeted to the owner's rig, and updates its matrices.
void VkiMotionListBlend(VkiMotionListRec_** list, RpHAnimHierarchy* blending, RpHAnimHierarchy* visible,
                        uint32_t guidRig);

// The first live record of that motion; null when none.
VkiMotionListRec_* VkiMotionListFind(VkiMotionListRec_* list, uint32_t guidMotion);
// The first live record; null for an empty list.
VkiMotionListRec_* VkiMotionListFirst(VkiMotionListRec_* list);
VkiMotionListRec_* VkiMotionListNext(VkiMotionListRec_* rec);
// Stops one record (unlinked and freed, or marked while a walk is under way).
void VkiMotionListRecRemove(VkiMotionListRec_** list, VkiMotionListRec_* rec);
// Stops every record and empties the list (the owner's teardown and "stop all").
void VkiMotionListFree(VkiMotionListRec_** list);

// The motion's rig and its rig override flag; 0 when the motion is not loaded.
uint32_t VkeMotionRigGuidGet(uint32_t guid);
int32_t VkeMotionRigOverrideCheck(uint32_t guid);
// The animation's duration in seconds; 0.0 when not loaded.
float VkeMotionDurationGet(uint32_t guid);
float VkeMotionBlendDurationGet(uint32_t guid);
int32_t VkeMotionLoopCountGet(uint32_t guid);
int32_t VkeMotionParentNodeGet(uint32_t guid);
float VkeMotionPriorityGet(uint32_t guid);
