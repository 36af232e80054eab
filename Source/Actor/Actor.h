// The actor module's interface: placed members that show one model clone with their own bundle,
// opacity, velocity, animation rate and motion list. Scripts evolve, prepare and draw them.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiActorModuleBoot();
void VkiActorModuleQuit();
void VkiActorModuleRegister();

// The world matrix of a node of a loaded actor's visible hierarchy; null for any other member, no
// visible hierarchy or an index outside it (the caller then uses the parent's frame).
RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);
// The skin-to-bone matrix of the bone of the clone's last skinned atomic; the identity (flags
// 0x20003) without one or for a bone outside its skin. One static matrix, valid until the next call.
RwMatrix* VkiActorHierarchyMatrixIbmGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);

// ===================== Script-facing operations (a missing actor does nothing)

void VkeActorEvolve(uint32_t guid);
// Done only when the camera member's world position can be read.
void VkeActorRenderPrep(uint32_t guid, uint32_t guidCamera);
void VkeActorRender(uint32_t guid);
void VkeActorRenderSort(uint32_t guid);
// Visibility-set member callbacks (actor, set, node, user data).
void VkeActorPvsMbrEvolve(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
void VkeActorPvsMbrRenderPrep(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
void VkeActorPvsMbrRender(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
int32_t VkeActorVisStatusGet(uint32_t guid);
RwV3d* VkeActorVelocityGet(uint32_t guid);
void VkeActorVelocitySet(uint32_t guid, const RwV3d* velocity);
float VkeActorOpacityGet(uint32_t guid);
void VkeActorOpacitySet(uint32_t guid, float opacity);
float VkeActorRadiusGet(uint32_t guid);
void VkeActorRadiusSet(uint32_t guid, float radius);
float VkeActorMotionAnimRateGet(uint32_t guid);
// Mirrors the motions' elapsed times when the sign changes.
void VkeActorMotionAnimRateSet(uint32_t guid, float rate);
void VkeActorMotionStart(uint32_t guid, uint32_t guidMotion);
void VkeActorMotionStop(uint32_t guid, uint32_t guidMotion);
void VkeActorMotionStopAll(uint32_t guid);
void VkeActorMotionSpeedSet(uint32_t guid, uint32_t guidMotion, float speed);
// Only 0 <= time <= the motion's duration.
void VkeActorMotionTimeSet(uint32_t guid, uint32_t guidMotion, float time);
// Only 0 to 1.
void VkeActorMotionWeightSet(uint32_t guid, uint32_t guidMotion, float weight);
