// The transform operations: setters that store and flag, getters, own-axis and parent-axis turns,
// look-at and scale, each with the pre-sync its row of the table names.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Source/Quat/Quat.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/V3d/V3d.h"

namespace {

// The plain pair asks VkiTransformSync to write the frame: kPos its position, kOrient its rotation
// and scale. The Ws and Ps pairs record which space was edited, and so which conversion runs. A
// stored edit needs one of each; a scale needs only kOrient, as it belongs to neither space.
constexpr uint32_t kPos = VKE_TRANSFORM_FLAG_POS, kOrient = VKE_TRANSFORM_FLAG_ORIENT;
constexpr uint32_t kPosWs = VKE_TRANSFORM_FLAG_POS_WS, kOrientWs = VKE_TRANSFORM_FLAG_ORIENT_WS;
constexpr uint32_t kPosPs = VKE_TRANSFORM_FLAG_POS_PS, kOrientPs = VKE_TRANSFORM_FLAG_ORIENT_PS;

}  // namespace

// Rows are found by enumerator value, so their order must match TransformOp_. A setter that
// replaces the whole value without reading the old one can do without a pre-sync; one that adds to
// a value, or takes an axis from it, needs it current first.
const TransformOpRec_ kTransformOpTbl[TRANSFORM_OP_QTY] = {
    /* POS_WS_SET */ {TRANSFORM_PRE_NONE, kPos | kPosWs},
    /* POS_WS_CHG */ {TRANSFORM_PRE_WORLD, kPos | kPosWs},
    /* POS_WS_GET */ {TRANSFORM_PRE_WORLD, 0},
    /* POS_PS_SET */ {TRANSFORM_PRE_NONE, kPos | kPosPs},
    /* POS_PS_CHG */ {TRANSFORM_PRE_PARENT, kPos | kPosPs},
    /* POS_PS_GET */ {TRANSFORM_PRE_PARENT, 0},
    /* POS_OS_CHG */ {TRANSFORM_PRE_WORLD, kPos | kPosWs},
    /* POS_OS_SET */ {TRANSFORM_PRE_WORLD, kPos | kPosWs},
    /* ORIENT_SET */ {TRANSFORM_PRE_NONE, kOrient | kOrientWs},
    /* ORIENT_CHG */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ORIENT_GET */ {TRANSFORM_PRE_WORLD, 0},
    /* ANG_OS_SET */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ANG_OS_CHG */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ANG_OS_AXIS_SET */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ANG_OS_AXIS_CHG */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ANG_WS_AXIS_SET */ {TRANSFORM_PRE_NONE, kOrient | kOrientWs},
    /* ANG_WS_AXIS_CHG */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ANG_WS_AXIS_GET */ {TRANSFORM_PRE_WORLD, 0},
    /* ANG_WS_GET */ {TRANSFORM_PRE_PS_FLAGS, 0},
    /* ANG_PS_SET */ {TRANSFORM_PRE_PARENT, kOrient | kOrientPs},
    /* ANG_PS_AXIS_SET */ {TRANSFORM_PRE_PARENT, kOrient | kOrientPs},
    /* ANG_PS_AXIS_CHG */ {TRANSFORM_PRE_PARENT, kOrient | kOrientPs},
    /* ANG_PS_AXIS_GET */ {TRANSFORM_PRE_PARENT, 0},
    /* ORIENT_LOOK_AT */ {TRANSFORM_PRE_WORLD, kOrient | kOrientWs},
    /* ORIENT_LOOK_AT_ANG_GET */ {TRANSFORM_PRE_WORLD, 0},
    /* SCALE_SET */ {TRANSFORM_PRE_NONE, kOrient},
    /* SCALE_CHG */ {TRANSFORM_PRE_NONE, kOrient},
    /* SCALE_GET */ {TRANSFORM_PRE_NONE, 0},
    /* MATRIX_GET */ {TRANSFORM_PRE_NONE, 0},
};

// A world edit still pending (flag 4 or 8) is folded into parent space rather than overwritten
// from stale parent space, so a child's world edit survives a read or a second edit before its
// sync; otherwise the world values are brought up to date from parent space.
VkeTransformRec_* TransformOpBegin(VkeObjHdrRec_* hdr, TransformOp_ op) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return nullptr;
  uint32_t flags = tf->syncFlags;
  switch (kTransformOpTbl[op].pre) {
    case TRANSFORM_PRE_NONE:
      break;
    case TRANSFORM_PRE_WORLD:
      // With a parent at (10, 0, 0) and a pending world x of 15, a read turns posPs.x into 5 and
      // clears the world flags; the next read takes the other branch and gets 5 + 10 = 15 again.
      // The plain position flag stays set, so the frame is still written at the sync. A member
      // with no parent and nothing pending is already current.
      if (flags & TRANSFORM_FLAGS_WS)
        TransformWsToPsSync(hdr);
      else if ((flags & TRANSFORM_FLAGS_PS) || TransformObjHasParentChk(hdr))
        TransformPsToWsSync(hdr);
      break;
    case TRANSFORM_PRE_PARENT:
      // Without a pending world edit the parent-space values are the ones the world values are
      // derived from, so there is nothing to refresh.
      if (flags & TRANSFORM_FLAGS_WS) TransformWsToPsSync(hdr);
      break;
    case TRANSFORM_PRE_PS_FLAGS:
      if ((flags & TRANSFORM_FLAGS_PS) && !(flags & TRANSFORM_FLAGS_WS)) TransformPsToWsSync(hdr);
      break;
  }
  return tf;
}

void TransformOpEnd(VkeTransformRec_* tf, TransformOp_ op) {
  // Must follow the edit and its pre-sync, because the pre-sync clears space flags and would drop
  // one set earlier. Flags accumulate until a conversion or a sync clears them.
  tf->syncFlags |= kTransformOpTbl[op].flags;
}

namespace {

const RwV3d kWorldAxis[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

// Row 0, 1 or 2 (right, up, at) of q's matrix: q's own X, Y or Z axis in world axes.
RwV3d TransformOwnAxis(const VkeQuat_* q, int axis) {
  const RwMatrix* m = VkeQuatConvertToMatrix(q);
  return axis == 0 ? m->right : axis == 1 ? m->up : m->at;
}

// P's row for the member's loaded parent, else the fixed axis.
RwV3d TransformParentAxis(VkeObjHdrRec_* hdr, int axis) {
  // The parent is not synced here, so P is its matrix as it now stands; p is filled only when the
  // call returns a parent.
  RwMatrix p;
  if (TransformParentUsableGet(hdr, &p) == nullptr) return kWorldAxis[axis];
  return axis == 0 ? p.right : axis == 1 ? p.up : p.at;
}

// X, then the new own Y, then the new own Z (algorithm of the own-axis set).
void TransformAngBuild(VkeQuat_* q, const RwV3d* pyr) {
  *q = *VkeQuatConvertFromAxisAngleDeg(&kWorldAxis[0], pyr->x);
  RwV3d up = TransformOwnAxis(q, 1);
  VkeQuatRotAxisAngleDeg(q, &up, pyr->y);
  // Read after the Y turn on purpose. For pyr (0, 90, 30) the own Z axis has become world (1, 0,
  // 0) by now, and the 30 degrees go about that.
  RwV3d at = TransformOwnAxis(q, 2);
  VkeQuatRotAxisAngleDeg(q, &at, pyr->z);
}

// One component of the rotation vector, angle times unit axis, not one of three successive turns.
// 90 degrees about Y gives (0, 90, 0), but 120 degrees about the diagonal gives about 69.3 on each
// axis, and feeding those to TransformAngBuild would not rebuild the same orientation.
float TransformAngComponent(const VkeQuat_* q, int axis) {
  float angle = VkeQuatAngleDegExtract(q);
  const RwV3d* a = VkeQuatAxisExtract(q);
  return angle * (axis == 0 ? a->x : axis == 1 ? a->y : a->z);
}

void TransformAngOsAxisSet(VkeObjHdrRec_* hdr, int axis, float angle) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_OS_AXIS_SET);
  if (tf == nullptr) return;
  // Only the direction of this axis survives from the old orientation. A member yawed 90 degrees
  // has its own X along world (0, 0, -1); setting X to 30 leaves a 30 degree turn about that line
  // and the yaw is gone.
  RwV3d a = TransformOwnAxis(&tf->orientWs, axis);
  tf->orientWs = *VkeQuatConvertFromAxisAngleDeg(&a, angle);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_OS_AXIS_SET);
}

void TransformAngOsAxisChg(VkeObjHdrRec_* hdr, int axis, float angle) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_OS_AXIS_CHG);
  if (tf == nullptr) return;
  RwV3d a = TransformOwnAxis(&tf->orientWs, axis);
  VkeQuatRotAxisAngleDeg(&tf->orientWs, &a, angle);
  // Repeated turns let rounding drift the quaternion away from unit length; this brings it back
  // after an X turn.
  if (axis == 0) VkeQuatNormalize(&tf->orientWs);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_OS_AXIS_CHG);
}

void TransformAngWsAxisSet(VkeObjHdrRec_* hdr, int axis, float angle) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_WS_AXIS_SET);
  if (tf == nullptr) return;
  // Replaces the whole orientation, so angles set earlier on the other two axes are lost.
  tf->orientWs = *VkeQuatConvertFromAxisAngleDeg(&kWorldAxis[axis], angle);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_WS_AXIS_SET);
}

void TransformAngWsAxisChg(VkeObjHdrRec_* hdr, int axis, float angle) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_WS_AXIS_CHG);
  if (tf == nullptr) return;
  VkeQuatRotAxisAngleDeg(&tf->orientWs, &kWorldAxis[axis], angle);
  if (axis == 1) VkeQuatNormalize(&tf->orientWs);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_WS_AXIS_CHG);
}

float TransformAngWsAxisGet(VkeObjHdrRec_* hdr, int axis) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_WS_AXIS_GET);
  // An unplaced member also reads as 0, which callers cannot tell from a true zero angle.
  return tf == nullptr ? 0.0f : TransformAngComponent(&tf->orientWs, axis);
}

void TransformAngPsAxisSet(VkeObjHdrRec_* hdr, int axis, float angle) {
  // The pre-sync folds a pending world edit into parent space and clears its flags. Left set, they
  // would make the next sync run world to parent and overwrite the orientPs stored below.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_PS_AXIS_SET);
  if (tf == nullptr) return;
  RwV3d a = TransformParentAxis(hdr, axis);
  tf->orientPs = *VkeQuatConvertFromAxisAngleDeg(&a, angle);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_PS_AXIS_SET);
}

void TransformAngPsAxisChg(VkeObjHdrRec_* hdr, int axis, float angle) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_PS_AXIS_CHG);
  if (tf == nullptr) return;
  RwV3d a = TransformParentAxis(hdr, axis);
  VkeQuatRotAxisAngleDeg(&tf->orientPs, &a, angle);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_PS_AXIS_CHG);
}

float TransformAngPsAxisGet(VkeObjHdrRec_* hdr, int axis) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_PS_AXIS_GET);
  return tf == nullptr ? 0.0f : TransformAngComponent(&tf->orientPs, axis);
}

}  // namespace

// {====================================================================== positions

void VkiTransformPosWsSet(VkeObjHdrRec_* hdr, const RwV3d* pos) {
  // Only the value and its flags change here; the frame, posPs and the member's place in the world
  // database wait for a sync.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_WS_SET);
  if (tf == nullptr) return;
  tf->posWs = *pos;
  TransformOpEnd(tf, TRANSFORM_OP_POS_WS_SET);
}

void VkiTransformPosWsChg(VkeObjHdrRec_* hdr, const RwV3d* delta) {
  // The delta must land on a current position. If the parent has moved from x 10 to 20 and the
  // offset is 5, adding 1 gives 26; without the pre-sync it would give 16.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_WS_CHG);
  if (tf == nullptr) return;
  VkiV3dAdd(&tf->posWs, &tf->posWs, delta);
  TransformOpEnd(tf, TRANSFORM_OP_POS_WS_CHG);
}

RwV3d* VkiTransformPosWsGet(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_WS_GET);
  // Points at the live field: a later sync or edit can change it, and a write through it sets no
  // flag, so no sync would be told of it.
  return tf == nullptr ? nullptr : &tf->posWs;
}

void VkiTransformPosPsSet(VkeObjHdrRec_* hdr, const RwV3d* pos) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_PS_SET);
  if (tf == nullptr) return;
  tf->posPs = *pos;
  TransformOpEnd(tf, TRANSFORM_OP_POS_PS_SET);
}

void VkiTransformPosPsChg(VkeObjHdrRec_* hdr, const RwV3d* delta) {
  // The delta is in parent space and is added as it is; the parent's rotation and scale act on it
  // when the world position is composed.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_PS_CHG);
  if (tf == nullptr) return;
  VkiV3dAdd(&tf->posPs, &tf->posPs, delta);
  TransformOpEnd(tf, TRANSFORM_OP_POS_PS_CHG);
}

RwV3d* VkiTransformPosPsGet(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_PS_GET);
  return tf == nullptr ? nullptr : &tf->posPs;
}

void VkiTransformPosOsChg(VkeObjHdrRec_* hdr, const RwV3d* delta) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_POS_OS_CHG);
  if (tf == nullptr) return;
  // Rotated in a copy because the turn works in place and the caller's delta is const. For a
  // member yawed 90 degrees, (0, 0, 2) becomes a world move of 2 along X; the member's scale plays
  // no part.
  RwV3d v = *delta;
  VkeV3dVectQuatRot(&v, &tf->orientWs);
  VkiV3dAdd(&tf->posWs, &tf->posWs, &v);
  TransformOpEnd(tf, TRANSFORM_OP_POS_OS_CHG);
}

void VkiTransformPosOsSet(VkeObjHdrRec_* hdr, const RwV3d* delta) {
  // Moves by delta from the current position, so repeated calls add up.
  VkiTransformPosOsChg(hdr, delta);
}

// }======================================================================

// {====================================================================== orientations

void VkiTransformOrientSet(VkeObjHdrRec_* hdr, const VkeQuat_* q) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ORIENT_SET);
  if (tf == nullptr) return;
  tf->orientWs = *q;
  TransformOpEnd(tf, TRANSFORM_OP_ORIENT_SET);
}

void VkiTransformOrientChg(VkeObjHdrRec_* hdr, const VkeQuat_* q) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ORIENT_CHG);
  if (tf == nullptr) return;
  // The syncs put the parent's rotation on the left of the product, so q on the right acts in the
  // member's own space, ahead of the existing orientation.
  tf->orientWs = *VkeQuatProductCross(&tf->orientWs, q);
  TransformOpEnd(tf, TRANSFORM_OP_ORIENT_CHG);
}

VkeQuat_* VkiTransformOrientGet(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ORIENT_GET);
  return tf == nullptr ? nullptr : &tf->orientWs;
}

void VkiTransformAngOsSet(VkeObjHdrRec_* hdr, const RwV3d* pyr) {
  // The old orientation is discarded, but the pre-sync also brings posWs up to date, and the next
  // world-to-parent conversion reads it together with the new orientation.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_OS_SET);
  if (tf == nullptr) return;
  TransformAngBuild(&tf->orientWs, pyr);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_OS_SET);
}

// The three own axes are taken once, before any of the turns.
void VkiTransformAngOsChg(VkeObjHdrRec_* hdr, const RwV3d* pyr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_OS_CHG);
  if (tf == nullptr) return;
  RwV3d right = TransformOwnAxis(&tf->orientWs, 0);
  RwV3d up = TransformOwnAxis(&tf->orientWs, 1);
  RwV3d at = TransformOwnAxis(&tf->orientWs, 2);
  VkeQuatRotAxisAngleDeg(&tf->orientWs, &right, pyr->x);
  VkeQuatRotAxisAngleDeg(&tf->orientWs, &up, pyr->y);
  // Still the Z axis from before the call. Starting from no rotation, (0, 90, 30) turns 30 degrees
  // about world Z here, where TransformAngBuild would turn about world X.
  VkeQuatRotAxisAngleDeg(&tf->orientWs, &at, pyr->z);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_OS_CHG);
}

// The X, Y and Z wrappers pass 0, 1 and 2, the index shared by kWorldAxis and the matrix rows;
// angles are in degrees.
void VkiTransformAngOsXSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisSet(hdr, 0, angle);
}
void VkiTransformAngOsYSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisSet(hdr, 1, angle);
}
void VkiTransformAngOsZSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisSet(hdr, 2, angle);
}
void VkiTransformAngOsXChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisChg(hdr, 0, angle);
}
void VkiTransformAngOsYChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisChg(hdr, 1, angle);
}
void VkiTransformAngOsZChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngOsAxisChg(hdr, 2, angle);
}
void VkiTransformAngWsXSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisSet(hdr, 0, angle);
}
void VkiTransformAngWsYSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisSet(hdr, 1, angle);
}
void VkiTransformAngWsZSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisSet(hdr, 2, angle);
}
// World-axis turns keep a fixed axis however the member is turned, so X turns made before and
// after a Y turn both go about (1, 0, 0).
void VkiTransformAngWsXChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisChg(hdr, 0, angle);
}
void VkiTransformAngWsYChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisChg(hdr, 1, angle);
}
void VkiTransformAngWsZChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngWsAxisChg(hdr, 2, angle);
}
float VkiTransformAngWsXGet(VkeObjHdrRec_* hdr) {
  return TransformAngWsAxisGet(hdr, 0);
}
float VkiTransformAngWsYGet(VkeObjHdrRec_* hdr) {
  return TransformAngWsAxisGet(hdr, 1);
}
float VkiTransformAngWsZGet(VkeObjHdrRec_* hdr) {
  return TransformAngWsAxisGet(hdr, 2);
}

RwV3d* VkiTransformAngWsGet(VkeObjHdrRec_* hdr) {
  // One buffer serves every member, so the next call overwrites the result; copy it to keep it.
  static RwV3d angle;
  // A child with no pending edit gets the orientation of its last conversion, even if its parent
  // has turned since. The single-axis getters recompute it and may differ.
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_WS_GET);
  if (tf == nullptr) return nullptr;
  float a = VkeQuatAngleDegExtract(&tf->orientWs);
  angle = *VkeQuatAxisExtract(&tf->orientWs);
  VkiV3dScale(&angle, a);
  return &angle;
}

void VkiTransformAngPsSet(VkeObjHdrRec_* hdr, const RwV3d* pyr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ANG_PS_SET);
  if (tf == nullptr) return;
  // Same build as the own-axis set, but stored relative to the parent; the world orientation
  // follows at the next parent-to-world conversion.
  TransformAngBuild(&tf->orientPs, pyr);
  TransformOpEnd(tf, TRANSFORM_OP_ANG_PS_SET);
}

void VkiTransformAngPsXSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisSet(hdr, 0, angle);
}
void VkiTransformAngPsYSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisSet(hdr, 1, angle);
}
void VkiTransformAngPsZSet(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisSet(hdr, 2, angle);
}
void VkiTransformAngPsXChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisChg(hdr, 0, angle);
}
void VkiTransformAngPsYChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisChg(hdr, 1, angle);
}
void VkiTransformAngPsZChg(VkeObjHdrRec_* hdr, float angle) {
  TransformAngPsAxisChg(hdr, 2, angle);
}
float VkiTransformAngPsXGet(VkeObjHdrRec_* hdr) {
  return TransformAngPsAxisGet(hdr, 0);
}
float VkiTransformAngPsYGet(VkeObjHdrRec_* hdr) {
  return TransformAngPsAxisGet(hdr, 1);
}
float VkiTransformAngPsZGet(VkeObjHdrRec_* hdr) {
  return TransformAngPsAxisGet(hdr, 2);
}

// }======================================================================

// {====================================================================== look-at, scale, matrix

// The yaw replaces the orientation; the pitch turns about X as the current orientation has it.
void VkiTransformOrientLookAt(VkeObjHdrRec_* hdr, const RwV3d* point, const RwV3d* mask) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ORIENT_LOOK_AT);
  if (tf == nullptr) return;
  RwV3d d;
  VkiV3dSub(&d, point, &tf->posWs);
  // A point exactly at the member gives no direction, so the orientation stays and no flag is set.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return;
  // Each mask component is both a switch and a factor; z is not read. For d = (1, 0, 1) the yaw is
  // 45 degrees with a mask of 1 and 22.5 with 0.5, measured from world Z and not from the present
  // heading.
  if (mask->y != 0.0f) {
    tf->orientWs = *VkeQuatConvertFromAxisAngleRad(&kWorldAxis[1], std::atan2(d.x, d.z) * mask->y);
    TransformOpEnd(tf, TRANSFORM_OP_ORIENT_LOOK_AT);
  }
  if (mask->x != 0.0f) {
    // Negative because a positive turn about X tips the forward Z axis down. For d = (0, 1, 1) the
    // pitch is -45 degrees, which looks up.
    float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * mask->x;
    RwV3d axis = kWorldAxis[0];
    // Runs after the yaw is stored, so the pitch axis follows it. With the yaw masked out, the
    // pitch is added to whatever orientation is there, and repeated calls accumulate.
    VkeV3dVectQuatRot(&axis, &tf->orientWs);
    VkeQuatRotAxisAngleRad(&tf->orientWs, &axis, pitch);
    TransformOpEnd(tf, TRANSFORM_OP_ORIENT_LOOK_AT);
  }
}

RwV3d* VkiTransformOrientLookAtAngGet(VkeObjHdrRec_* hdr, const RwV3d* point) {
  // Shared between calls and members, so each call overwrites the last result.
  static RwV3d ang;
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_ORIENT_LOOK_AT_ANG_GET);
  if (tf == nullptr) return nullptr;
  RwV3d d;
  VkiV3dSub(&d, point, &tf->posWs);
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
    // Zero angles mean the point coincides with the member; null is kept for a member that is not
    // placed.
    ang = RwV3d{0.0f, 0.0f, 0.0f};
  } else {
    // The look-at's angles without the mask, in degrees (57.29578 is 180 over pi), with no roll. A
    // point straight up gives pitch -90 and yaw 0, since atan2(0, 0) is 0.
    ang = RwV3d{-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f,
                std::atan2(d.x, d.z) * 57.29578f, 0.0f};
  }
  return &ang;
}

void VkiTransformScaleSet(VkeObjHdrRec_* hdr, const RwV3d* scale) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_SCALE_SET);
  if (tf == nullptr) return;
  // Stored as given; the lower limit applies only in VkiTransformScaleChg. The orientation flag is
  // enough because the sync rebuilds rotation and scale in one step.
  tf->scale = *scale;
  TransformOpEnd(tf, TRANSFORM_OP_SCALE_SET);
}

void VkiTransformScaleChg(VkeObjHdrRec_* hdr, const RwV3d* delta) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_SCALE_CHG);
  if (tf == nullptr) return;
  VkiV3dAdd(&tf->scale, &tf->scale, delta);
  for (float* s : {&tf->scale.x, &tf->scale.y, &tf->scale.z})
    if (!(*s >= 0.01f)) *s = 0.01f;
  TransformOpEnd(tf, TRANSFORM_OP_SCALE_CHG);
}

RwV3d* VkiTransformScaleGet(VkeObjHdrRec_* hdr) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_SCALE_GET);
  return tf == nullptr ? nullptr : &tf->scale;
}

void VkiTransformMatrixGet(VkeObjHdrRec_* hdr, RwMatrix* dest) {
  VkeTransformRec_* tf = TransformOpBegin(hdr, TRANSFORM_OP_MATRIX_GET);
  // The frame matrix is copied as it stands, so edits not yet synced are missing from it. On these
  // early exits dest is left untouched.
  if (tf == nullptr || tf->rwMatrixPtr == nullptr || dest == nullptr) return;
  std::memmove(dest, tf->rwMatrixPtr, sizeof(RwMatrix));
}

// }======================================================================
