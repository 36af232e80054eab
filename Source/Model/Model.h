// The model module's interface: clump templates, the clones actors show, and the two depth-sorted
// lists (opaque near to far, translucent far to near) that one draw-all empties.
//
// A clone owns a copy of the template's clump: its frames, its own hierarchies and its own
// materials (the geometry records and materials are copied, vertex data is shared), so one
// actor's opacity written into its materials never shows on another clone. A clone outlives its
// model: it keeps its own copy of the switch distances.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

struct RpAtomic;
struct RpClump;
struct RpMaterial;
struct RpHAnimHierarchy;

void VkiModelModuleBoot();
void VkiModelModuleQuit();
void VkiModelModuleRegister();

// What a model's hierarchy drives.
enum VkiModelHierType_ {
  MODEL_HIER_NONE = 0,
  MODEL_HIER_FRAMES = 2,   // the clump's frames (attached, modelling and world matrices written)
  MODEL_HIER_SKINNED = 3,  // skinned geometry (world-space bone matrices only)
};

struct VkiModelCloneRec_;

// One atomic's sort record.
struct VkiModelAtomicRec_ {
  VkiModelAtomicRec_* nextPtr;  // link in a sort list
  int32_t isTranslucent;        // the first integer of the geometry's last "alpha" user-data array
  uint32_t guidState;           // the bundle applied before the atomic is drawn (the actor sets it)
  float distance;               // depth in front of the camera at the last sort
  RpAtomic* rwAtomicPtr;
  VkiModelCloneRec_* cloneRec;
  int32_t queued;  // 1 while the record sits in a sort list: it is not queued again before draw-all
};

struct VkiModelCloneRec_ {
  VkiModelCloneRec_* prevClonePtr;  // the model's clone list, newest first
  VkiModelCloneRec_* nextClonePtr;
  uint32_t guidActor;  // the actor that owns the clone (set by the actor)
  uint32_t guidModel;
  uint32_t guidRig;
  int32_t lodCnt;
  float* switchDistArr;  // the clone's own copy
  RwSphere modelSphere;
  float maxDist;
  RpClump* rwClumpPtr;
  int32_t hierType;  // VkiModelHierType_
  float opacity;     // 1 after creation
  int32_t matQty;
  RpMaterial** matAddrArr;  // every material of the atomics with geometry, atomic then material order
  RpHAnimHierarchy* rwBlendingHierarchyPtr;  // motions blend into it
  RpHAnimHierarchy* rwVisibleHierarchyPtr;   // the cloned clump's own: what is shown
  VkiModelAtomicRec_* atomicPtr;             // one per atomic with geometry, clump order
  int32_t atomicCnt;
};

// A new clone of a loaded model, linked first in its clone list; null when the model is not loaded
// or a step fails (nothing is left of it then).
VkiModelCloneRec_* VkiModelCloneCreate(uint32_t guidModel);
// Releases the clone and takes its records out of the sort lists; null does nothing.
void VkiModelCloneDestroy(VkiModelCloneRec_* clone);
// Draws the clone's clump at once, with its level-of-detail choice made for it.
void VkiModelRender(VkiModelCloneRec_* clone);
// Measures each atomic's depth in front of the current camera and queues its record in the opaque
// or translucent list; records already queued stay where they are. Nothing without a camera.
void VkiModelRenderSort(VkiModelCloneRec_* clone);

// ===================== Script-facing operations

// Evolves and renders the actor of each clone of the model, newest first.
void VkeModelRender(uint32_t guid);
// Draws the opaque list, then the translucent one, and empties both.
void VkeModelRenderAll();
