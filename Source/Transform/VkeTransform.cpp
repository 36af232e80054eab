// The transform operations by member identifier, and the module's 50 script globals.
#include "Source/Quat/Quat.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Transform/Transform.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

namespace {

// Only placed members: any other member's object has no transform to write.
VkeObjHdrRec_* TransformMbr(uint32_t guid) {
  // The lookup result goes on without a null test of its own, so VkiTransformGet has to answer
  // null for a null header as well as for a member without a transform.
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // A non-null answer therefore means both that the member was found and that its transform
  // exists. VkeTransformParentGuidGet and VkeTransformV3dOs2WsRot dereference the transform on the
  // strength of this.
  return VkiTransformGet(hdr) != nullptr ? hdr : nullptr;
}

// Shared path of the setters that take a record. T is deduced from both arg and op, so a
// quaternion passed to an operation that wants a vector fails to compile instead of being misread.
template <typename T>
void TransformSetBy(uint32_t guid, const T* arg, void (*op)(VkeObjHdrRec_*, const T*)) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  // Either failure drops the call silently; the caller gets no sign that nothing was written. op
  // is never entered with a null header or a null argument.
  if (hdr != nullptr && arg != nullptr) op(hdr, arg);
}

// The single-angle counterpart of TransformSetBy. The angle travels by value, so only the member
// needs a test, and no range or wrap is applied before op sees it.
void TransformAngBy(uint32_t guid, float angle, void (*op)(VkeObjHdrRec_*, float)) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr != nullptr) op(hdr, angle);
}

// The fallback of 0.0f is also a valid angle, so a caller cannot tell an unplaced member from one
// whose angle is zero.
float TransformAngGetBy(uint32_t guid, float (*op)(VkeObjHdrRec_*)) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  return hdr != nullptr ? op(hdr) : 0.0f;
}

// Record getters share this path. It hands on the pointer op returns without copying it, so how
// long the record stays valid is decided by op, and callers must be ready for null.
template <typename R>
R* TransformGetBy(uint32_t guid, R* (*op)(VkeObjHdrRec_*)) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  return hdr != nullptr ? op(hdr) : nullptr;
}

}  // namespace

// {====================================================================== by identifier

void VkeTransformPosWsSet(uint32_t guid, const RwV3d* v) {
  // The pattern for the wrappers below: the identifier is resolved afresh on each call and no
  // header is kept between calls, so a member that has gone since the last call is simply not
  // found.
  TransformSetBy(guid, v, VkiTransformPosWsSet);
}
void VkeTransformPosWsChg(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformPosWsChg);
}
RwV3d* VkeTransformPosWsGet(uint32_t guid) {
  return TransformGetBy(guid, VkiTransformPosWsGet);
}
void VkeTransformPosPsSet(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformPosPsSet);
}
void VkeTransformPosPsChg(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformPosPsChg);
}
RwV3d* VkeTransformPosPsGet(uint32_t guid) {
  return TransformGetBy(guid, VkiTransformPosPsGet);
}
// This group has a Chg and a Set but no getter, unlike the two position groups above it.
void VkeTransformPosOsChg(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformPosOsChg);
}
void VkeTransformPosOsSet(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformPosOsSet);
}
// The quaternion is forwarded as given; nothing at this level normalises it, so any demand for
// unit length has to be met by the caller or by VkiTransformOrientSet.
void VkeTransformOrientSet(uint32_t guid, const VkeQuat_* q) {
  TransformSetBy(guid, q, VkiTransformOrientSet);
}
void VkeTransformOrientChg(uint32_t guid, const VkeQuat_* q) {
  TransformSetBy(guid, q, VkiTransformOrientChg);
}
VkeQuat_* VkeTransformOrientGet(uint32_t guid) {
  return TransformGetBy(guid, VkiTransformOrientGet);
}
// The whole-vector forms go through TransformSetBy and can be refused for a null vector; the
// single-axis forms that follow go through TransformAngBy and depend on the member alone.
void VkeTransformAngOsSet(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformAngOsSet);
}
void VkeTransformAngOsChg(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformAngOsChg);
}
void VkeTransformAngOsXSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsXSet);
}
void VkeTransformAngOsYSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsYSet);
}
void VkeTransformAngOsZSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsZSet);
}
void VkeTransformAngOsXChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsXChg);
}
void VkeTransformAngOsYChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsYChg);
}
void VkeTransformAngOsZChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngOsZChg);
}
// The Ws angles can be written one axis at a time only, although VkeTransformAngWsGet reads them
// as a vector.
void VkeTransformAngWsXSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsXSet);
}
void VkeTransformAngWsYSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsYSet);
}
void VkeTransformAngWsZSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsZSet);
}
void VkeTransformAngWsXChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsXChg);
}
void VkeTransformAngWsYChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsYChg);
}
void VkeTransformAngWsZChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngWsZChg);
}
float VkeTransformAngWsXGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngWsXGet);
}
float VkeTransformAngWsYGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngWsYGet);
}
float VkeTransformAngWsZGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngWsZGet);
}
// Answers null for an unplaced member where the single-axis getters above answer 0.0f, so this
// form does tell a missing transform from a zero angle.
RwV3d* VkeTransformAngWsGet(uint32_t guid) {
  return TransformGetBy(guid, VkiTransformAngWsGet);
}
// The only vector form among the Ps angles: changes and reads go axis by axis.
void VkeTransformAngPsSet(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformAngPsSet);
}
void VkeTransformAngPsXSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsXSet);
}
void VkeTransformAngPsYSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsYSet);
}
void VkeTransformAngPsZSet(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsZSet);
}
void VkeTransformAngPsXChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsXChg);
}
void VkeTransformAngPsYChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsYChg);
}
void VkeTransformAngPsZChg(uint32_t guid, float angle) {
  TransformAngBy(guid, angle, VkiTransformAngPsZChg);
}
float VkeTransformAngPsXGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngPsXGet);
}
float VkeTransformAngPsYGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngPsYGet);
}
float VkeTransformAngPsZGet(uint32_t guid) {
  return TransformAngGetBy(guid, VkiTransformAngPsZGet);
}

// Two pointer arguments do not fit TransformSetBy, so the guard is written out. All three tests
// must pass: a null mask drops the call and is not taken to mean every axis.
void VkeTransformOrientLookAt(uint32_t guid, const RwV3d* point, const RwV3d* mask) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr != nullptr && point != nullptr && mask != nullptr) VkiTransformOrientLookAt(hdr, point, mask);
}

// Null covers both an unplaced member and a null point.
RwV3d* VkeTransformOrientLookAtAngGet(uint32_t guid, const RwV3d* point) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  return hdr != nullptr && point != nullptr ? VkiTransformOrientLookAtAngGet(hdr, point) : nullptr;
}

void VkeTransformScaleSet(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformScaleSet);
}
void VkeTransformScaleChg(uint32_t guid, const RwV3d* v) {
  TransformSetBy(guid, v, VkiTransformScaleChg);
}
RwV3d* VkeTransformScaleGet(uint32_t guid) {
  return TransformGetBy(guid, VkiTransformScaleGet);
}

// dest is left untouched when the member has no transform, and there is no result to report it, so
// a caller should fill dest beforehand if it will be read regardless.
void VkeTransformMatrixGet(uint32_t guid, RwMatrix* dest) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr != nullptr && dest != nullptr) VkiTransformMatrixGet(hdr, dest);
}

void VkeTransformInit(uint32_t guid) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr != nullptr) VkiTransformInit(hdr);
}

void VkeTransformSync(uint32_t guid) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr != nullptr) VkiTransformSync(hdr);
}

uint32_t VkeTransformParentGuidGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  // guidParentId is used as an index into the member's own references, not as an identifier, which
  // is why it is resolved together with hdr. The transform needs no null test here because
  // TransformMbr has made it.
  return hdr != nullptr ? VkiWorldMbrRefGuidGet(hdr, VkiTransformGet(hdr)->guidParentId) : VKE_GUID_NONE;
}

RwV3d* VkeTransformV3dOs2WsRot(uint32_t guid, RwV3d* v) {
  VkeObjHdrRec_* hdr = TransformMbr(guid);
  if (hdr == nullptr || v == nullptr) return nullptr;
  // Uses only the stored orientWs, so neither position nor scale enters the result: this suits
  // directions and offsets, not points. v is passed as non-const, so a caller that needs the old
  // value should keep a copy.
  return VkeV3dVectQuatRot(v, &VkiTransformGet(hdr)->orientWs);
}

// A second name for the same operation. Both are registered for scripts, so both must stay.
RwV3d* VkeTransformV3dOsToWsRot(uint32_t guid, RwV3d* v) {
  return VkeTransformV3dOs2WsRot(guid, v);
}

// }======================================================================

// {====================================================================== script globals

namespace {

// A raw address from a script is written only when it is a matrix record the quaternion module
// handed out (the only 64-byte records a script can hold); anything else, nil included, does
// nothing rather than write through whatever the script built.
void TransformMatrixGetFromScript(uint32_t guid, void* dest) {
  if (!QuatMatrixScriptOwnedChk(dest)) return;
  // The cast is valid only because the check above has tied dest to a matrix record. The member is
  // tested later, in VkeTransformMatrixGet.
  VkeTransformMatrixGet(guid, static_cast<RwMatrix*>(dest));
}

// One row of the registration table. The strings are held by pointer and not copied, so they must
// outlive the table; the literals used below do.
struct TransformGlobalRec_ {
  const char* name;
  const char* signature;
  ScriptCallInTarget_ target;
};

// Deduces the parameter and result types from fn, so functions of different shapes end up in one
// row type. The signature is passed separately, so changing a function's parameters means changing
// its string too.
template <typename R, typename... A>
TransformGlobalRec_ G(const char* name, const char* signature, R (*fn)(A...)) {
  return TransformGlobalRec_{name, signature, ScriptCallInTargetMake(fn)};
}

// In the signatures g goes with a uint32_t identifier, v with an RwV3d pointer, q with a VkeQuat_
// pointer, f with a float and a with a raw address; what follows > is the result. So "gv>v" takes
// an identifier and a vector and returns a vector. Row order is also the index order of
// TransformGlobalNameGet.
const TransformGlobalRec_ kTransformGlobalTbl[] = {
    G("VkgTransformPosWsSet", "gv", VkeTransformPosWsSet),
    G("VkgTransformPosWsChg", "gv", VkeTransformPosWsChg),
    G("VkgTransformPosWsGet", "g>v", VkeTransformPosWsGet),
    G("VkgTransformPosPsSet", "gv", VkeTransformPosPsSet),
    G("VkgTransformPosPsChg", "gv", VkeTransformPosPsChg),
    G("VkgTransformPosPsGet", "g>v", VkeTransformPosPsGet),
    G("VkgTransformPosOsChg", "gv", VkeTransformPosOsChg),
    G("VkgTransformPosOsSet", "gv", VkeTransformPosOsSet),
    G("VkgTransformOrientSet", "gq", VkeTransformOrientSet),
    G("VkgTransformOrientChg", "gq", VkeTransformOrientChg),
    G("VkgTransformOrientGet", "g>q", VkeTransformOrientGet),
    G("VkgTransformAngOsSet", "gv", VkeTransformAngOsSet),
    G("VkgTransformAngOsChg", "gv", VkeTransformAngOsChg),
    G("VkgTransformAngOsXSet", "gf", VkeTransformAngOsXSet),
    G("VkgTransformAngOsYSet", "gf", VkeTransformAngOsYSet),
    G("VkgTransformAngOsZSet", "gf", VkeTransformAngOsZSet),
    G("VkgTransformAngOsXChg", "gf", VkeTransformAngOsXChg),
    G("VkgTransformAngOsYChg", "gf", VkeTransformAngOsYChg),
    G("VkgTransformAngOsZChg", "gf", VkeTransformAngOsZChg),
    G("VkgTransformAngWsXSet", "gf", VkeTransformAngWsXSet),
    G("VkgTransformAngWsYSet", "gf", VkeTransformAngWsYSet),
    G("VkgTransformAngWsZSet", "gf", VkeTransformAngWsZSet),
    G("VkgTransformAngWsXChg", "gf", VkeTransformAngWsXChg),
    G("VkgTransformAngWsYChg", "gf", VkeTransformAngWsYChg),
    G("VkgTransformAngWsZChg", "gf", VkeTransformAngWsZChg),
    G("VkgTransformAngWsXGet", "g>f", VkeTransformAngWsXGet),
    G("VkgTransformAngWsYGet", "g>f", VkeTransformAngWsYGet),
    G("VkgTransformAngWsZGet", "g>f", VkeTransformAngWsZGet),
    G("VkgTransformAngWsGet", "g>v", VkeTransformAngWsGet),
    G("VkgTransformAngPsSet", "gv", VkeTransformAngPsSet),
    G("VkgTransformAngPsXSet", "gf", VkeTransformAngPsXSet),
    G("VkgTransformAngPsYSet", "gf", VkeTransformAngPsYSet),
    G("VkgTransformAngPsZSet", "gf", VkeTransformAngPsZSet),
    G("VkgTransformAngPsXChg", "gf", VkeTransformAngPsXChg),
    G("VkgTransformAngPsYChg", "gf", VkeTransformAngPsYChg),
    G("VkgTransformAngPsZChg", "gf", VkeTransformAngPsZChg),
    G("VkgTransformAngPsXGet", "g>f", VkeTransformAngPsXGet),
    G("VkgTransformAngPsYGet", "g>f", VkeTransformAngPsYGet),
    G("VkgTransformAngPsZGet", "g>f", VkeTransformAngPsZGet),
    G("VkgTransformOrientLookAt", "gvv", VkeTransformOrientLookAt),
    G("VkgTransformOrientLookAtAngGet", "gv>v", VkeTransformOrientLookAtAngGet),
    G("VkgTransformScaleSet", "gv", VkeTransformScaleSet),
    G("VkgTransformScaleChg", "gv", VkeTransformScaleChg),
    G("VkgTransformScaleGet", "g>v", VkeTransformScaleGet),
    G("VkgTransformMatrixGet", "ga", TransformMatrixGetFromScript),
    G("VkgTransformInit", "g", VkeTransformInit),
    G("VkgTransformSync", "g", VkeTransformSync),
    G("VkgTransformParentGuidGet", "g>g", VkeTransformParentGuidGet),
    G("VkgTransformV3dOs2WsRot", "gv>v", VkeTransformV3dOs2WsRot),
    G("VkgTransformV3dOsToWsRot", "gv>v", VkeTransformV3dOsToWsRot),
};
// TransformGlobalNameGet checks its index against the constant, not the table, so the two must
// agree. Adding or removing a row without changing the constant stops the build here.
static_assert(sizeof kTransformGlobalTbl / sizeof kTransformGlobalTbl[0] == VKE_TRANSFORM_GLOBAL_QTY);

}  // namespace

// Valid indices run from 0 to VKE_TRANSFORM_GLOBAL_QTY - 1, and null beyond them lets a caller
// count up until the names end.
const char* TransformGlobalNameGet(int32_t index) {
  return index >= 0 && index < VKE_TRANSFORM_GLOBAL_QTY ? kTransformGlobalTbl[index].name : nullptr;
}

void VkiTransformModuleRegister() {
  // Walks the table itself, so a new row is registered without further edits. The target goes
  // first in the call although it is last in the row.
  for (const TransformGlobalRec_& g : kTransformGlobalTbl)
    ScriptCallInRegister(g.target, g.name, g.signature);
}

// }======================================================================
