// The actor object and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Model/Model.h"
#include "Source/Motion/Motion.h"
#include "Source/Transform/Transform.h"

constexpr uint32_t ACTOR_IO_SIZE = 72;

// Visibility status kept by the two render operations.
enum ActorVisStatus_ : int32_t {
  ACTOR_VIS_OUT = 0,
  ACTOR_VIS_CAME_IN = 1,
  ACTOR_VIS_IN = 2,
  ACTOR_VIS_WENT_OUT = 3,
};

struct ActorObj_ {
  VkeObjHdrRec_ objHdrRec;
  VkeTransformRec_ transformRec;
  uint32_t guidState;
  RwSphere worldSphere;
  int32_t visStatus;
  RwV3d velocity;
  float opacity;
  float animRate;
  VkiModelCloneRec_* clonePtr;
  VkiMotionListRec_* motionList;
};

// Null unless the identifier names a loaded actor.
ActorObj_* ActorGet(uint32_t guid);
void ActorEvolve(ActorObj_* actor);
void ActorRenderPrep(ActorObj_* actor);
// The world sphere the frustum test takes: the model's sphere scaled when the scale is not exactly
// (1, 1, 1) (the radius by the largest component, at least 0; each centre component by its own
// scale when that is not 1), then moved by the matrix position. The centre is not rotated.
RwSphere ActorFrustumSphere(const ActorObj_* actor);
// Frustum test and status update; true when the actor is to be drawn.
bool ActorFrustumTest(ActorObj_* actor);
// The alpha byte 255 x opacity writes: truncated toward zero through the saturating conversion
// (NaN gives 0), then its low 8 bits (so 2.0 gives 254).
uint8_t ActorAlphaOf(float opacity);

// ===================== Renderer side (ActorSys.Gcn.cpp)

RwFrame* ActorSysClumpFrame(VkiModelCloneRec_* clone);
RwMatrix* ActorSysFrameMatrix(RwFrame* frame);
bool ActorSysWorldAdd(VkiModelCloneRec_* clone);
void ActorSysWorldRemove(VkiModelCloneRec_* clone);
// Load step 6: both interpolators at time 0; the visible hierarchy's matrices flagged and updated.
void ActorSysHierarchiesReset(VkiModelCloneRec_* clone);
// The current camera tests the sphere: -1 without a camera (or one without a frame), else 0
// outside, 1 crossing, 2 inside.
int32_t ActorSysFrustumTest(const RwSphere* sphere);
void ActorSysMaterialAlphaSet(VkiModelCloneRec_* clone, uint8_t alpha);
RwMatrix* ActorSysHierarchyMatrix(VkiModelCloneRec_* clone, int32_t nodeIndex);
// The inverse-bind matrix of the last skinned atomic, or the identity; into *out.
void ActorSysIbm(VkiModelCloneRec_* clone, int32_t nodeIndex, RwMatrix* out);
