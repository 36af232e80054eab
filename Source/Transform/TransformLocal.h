// Shared by the transform module's files: the operation table, the syncs, the calls out.
#pragma once

#include <cstdint>

#include "Source/Transform/Transform.h"

// Set while a transform is being synced or converted, so a parent chain that comes back to it
// (a cycle, or a member naming itself) finds a parent in progress and treats it as not loaded.
constexpr uint32_t TRANSFORM_FLAG_BUSY = 0x80000000u;
constexpr uint32_t TRANSFORM_FLAGS_WS = VKE_TRANSFORM_FLAG_POS_WS | VKE_TRANSFORM_FLAG_ORIENT_WS;
constexpr uint32_t TRANSFORM_FLAGS_PS = VKE_TRANSFORM_FLAG_POS_PS | VKE_TRANSFORM_FLAG_ORIENT_PS;

// {====================================================================== the operation table

// What runs before an operation: nothing; the world pre-sync (world values made current); the
// parent pre-sync (parent-space values made current); or parent to world only when flag 16 or 32
// is pending, with no parent test (the world angle triple).
enum TransformPre_ : uint8_t {
  TRANSFORM_PRE_NONE,
  TRANSFORM_PRE_WORLD,
  TRANSFORM_PRE_PARENT,
  TRANSFORM_PRE_PS_FLAGS
};

enum TransformOp_ : uint8_t {
  TRANSFORM_OP_POS_WS_SET,
  TRANSFORM_OP_POS_WS_CHG,
  TRANSFORM_OP_POS_WS_GET,
  TRANSFORM_OP_POS_PS_SET,
  TRANSFORM_OP_POS_PS_CHG,
  TRANSFORM_OP_POS_PS_GET,
  TRANSFORM_OP_POS_OS_CHG,
  TRANSFORM_OP_POS_OS_SET,
  TRANSFORM_OP_ORIENT_SET,
  TRANSFORM_OP_ORIENT_CHG,
  TRANSFORM_OP_ORIENT_GET,
  TRANSFORM_OP_ANG_OS_SET,
  TRANSFORM_OP_ANG_OS_CHG,
  TRANSFORM_OP_ANG_OS_AXIS_SET,
  TRANSFORM_OP_ANG_OS_AXIS_CHG,
  TRANSFORM_OP_ANG_WS_AXIS_SET,
  TRANSFORM_OP_ANG_WS_AXIS_CHG,
  TRANSFORM_OP_ANG_WS_AXIS_GET,
  TRANSFORM_OP_ANG_WS_GET,
  TRANSFORM_OP_ANG_PS_SET,
  TRANSFORM_OP_ANG_PS_AXIS_SET,
  TRANSFORM_OP_ANG_PS_AXIS_CHG,
  TRANSFORM_OP_ANG_PS_AXIS_GET,
  TRANSFORM_OP_ORIENT_LOOK_AT,
  TRANSFORM_OP_ORIENT_LOOK_AT_ANG_GET,
  TRANSFORM_OP_SCALE_SET,
  TRANSFORM_OP_SCALE_CHG,
  TRANSFORM_OP_SCALE_GET,
  TRANSFORM_OP_MATRIX_GET,
  TRANSFORM_OP_QTY
};

struct TransformOpRec_ {
  TransformPre_ pre;
  uint32_t flags;  // set afterwards (the look-at sets them per step that turns)
};

extern const TransformOpRec_ kTransformOpTbl[TRANSFORM_OP_QTY];

// Runs the operation's pre-sync; the member's transform, null when it is not placed.
VkeTransformRec_* TransformOpBegin(VkeObjHdrRec_* hdr, TransformOp_ op);
void TransformOpEnd(VkeTransformRec_* tf, TransformOp_ op);

// }======================================================================

// {====================================================================== syncs

bool TransformObjHasParentChk(const VkeObjHdrRec_* hdr);
void TransformPsToWsSync(VkeObjHdrRec_* hdr);
void TransformWsToPsSync(VkeObjHdrRec_* hdr);
// The parent to compose with, and its matrix P: null when there is none in the slot or it counts
// as not loaded (missing, not placed, without a frame matrix, or in progress).
VkeObjHdrRec_* TransformParentUsableGet(VkeObjHdrRec_* hdr, RwMatrix* parentMatrix);
void TransformObserve(TransformObservedCall_ call, uint32_t guid);

// }======================================================================

// {====================================================================== script globals

constexpr int32_t VKE_TRANSFORM_GLOBAL_QTY = 50;
// The name of global index (0 to 49) of the table VkiTransformModuleRegister registers, else null.
const char* TransformGlobalNameGet(int32_t index);

// }======================================================================

// {====================================================================== calls out

// The calls a sync makes outside the module, swappable so tests can record them; null restores
// the real ones.
struct TransformOutOps_ {
  void (*worldDbMbrUpdate)(VkeObjHdrRec_* hdr);
  void (*pvsMbrMoved)(VkeObjHdrRec_* hdr);
  uint32_t (*pvsMbrPvsGet)(uint32_t guid);
  int32_t (*pvsMbrNodeGet)(uint32_t guid);
  void (*pvsNodeMbrChg)(uint32_t guidPvs, int32_t oldNode, int32_t newNode, uint32_t guid);
  RwMatrix* (*actorHierarchyMatrixGet)(VkeObjHdrRec_* hdr, int32_t nodeIndex);
};
const TransformOutOps_* TransformOutOpsSet(const TransformOutOps_* ops);
const TransformOutOps_& TransformOut();

// }======================================================================

// {====================================================================== console layer

RwMatrix* TransformSysFrameMatrixGet(RwFrame* frame);
// The frame's modelling matrix replaced, flags included, and the frame marked dirty.
void TransformSysFrameReplace(RwFrame* frame, const RwMatrix* m);
// m = m . parent: m applies first.
void TransformSysMatrixPostConcat(RwMatrix* m, const RwMatrix* parent);
// After direct writes to the modelling matrix; a null frame is ignored.
void TransformSysFrameUpdate(RwFrame* frame);

// }======================================================================
