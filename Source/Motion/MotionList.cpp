// Motion lists: starting, advancing, pruning and blending the motions playing on an owner.
//
// Event scripts run in the middle of a list walk and may stop motions of the list, stop them all,
// unload the owner or unload the motion. So while any walk is under way nothing is freed: a
// stopped record is marked, a freed list moves to the graveyard, and the outermost walk frees them
// once it is done. After each call-out the walk looks its owner up again and stops when it is gone.
#include <cstring>

#include "Platform/RtAnim/RtAnim.h"
#include "Source/Clock/Clock.h"
#include "Source/Motion/Motion.h"
#include "Source/Motion/MotionLocal.h"
#include "Source/Quat/Quat.h"
#include "Source/Rig/Rig.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

struct MotionWalks_ {
  int32_t depth;                 // walks under way (nested through event scripts)
  VkiMotionListRec_* allHead;    // every record not yet freed
  VkiMotionListRec_* graveHead;  // records of lists freed during a walk
};
MotionWalks_ walks;

void RecFree(VkiMotionListRec_* rec) {
  if (rec->allPrevPtr != nullptr)
    rec->allPrevPtr->allNextPtr = rec->allNextPtr;
  else
    walks.allHead = rec->allNextPtr;
  if (rec->allNextPtr != nullptr) rec->allNextPtr->allPrevPtr = rec->allPrevPtr;
  MotionSysInterpDestroy(rec->rwInterpPtr);
  VkiShellMemFree(rec);
}

void RecUnlink(VkiMotionListRec_** list, VkiMotionListRec_* rec) {
  if (rec->prevPtr != nullptr)
    rec->prevPtr->nextPtr = rec->nextPtr;
  else
    *list = rec->nextPtr;
  if (rec->nextPtr != nullptr) rec->nextPtr->prevPtr = rec->prevPtr;
  rec->nextPtr = rec->prevPtr = nullptr;
}

// Only outside every walk: frees the list's marked records and the graveyard.
void Sweep(VkiMotionListRec_** list) {
  if (walks.depth != 0) return;
  if (list != nullptr) {
    VkiMotionListRec_* rec = *list;
    while (rec != nullptr) {
      VkiMotionListRec_* next = rec->nextPtr;
      if (rec->removed) {
        RecUnlink(list, rec);
        RecFree(rec);
      }
      rec = next;
    }
  }
  while (walks.graveHead != nullptr) {
    VkiMotionListRec_* rec = walks.graveHead;
    walks.graveHead = rec->graveNextPtr;
    RecFree(rec);
  }
}

bool OwnerAlive(uint32_t guid, const VkeObjHdrRec_* owner) {
  return VkiWorldMbrGet(guid) == owner;
}

// Fires the motion's events with start <= time <= stop, in stored (ascending) order. False when
// the owner is gone after a call-out; the motion is looked up again after each one as well.
bool EventsFire(uint32_t guidMotion, float start, float stop, uint32_t guidOwner,
                const VkeObjHdrRec_* owner) {
  const MotionObj_* motion = MotionGet(guidMotion);
  for (int32_t i = 0; motion != nullptr && i < motion->eventQty; ++i) {
    const MotionEventRec_ ev = motion->eventArr[i];
    if (ev.time < start) continue;
    if (ev.time > stop) break;
    VkiScriptCallOut(ev.guidScript, 0, "gg", guidOwner, guidMotion);
    if (!OwnerAlive(guidOwner, owner)) return false;
    motion = MotionGet(guidMotion);
  }
  return true;
}

// Steps 2 to 6 of one record; false when the owner is gone.
bool RecEvolve(VkiMotionListRec_* rec, const VkeObjHdrRec_* owner, uint32_t guidOwner, float animRate,
               RwV3d* velocity) {
  const float t = VkiClockTsToSecsFloat(VkiClockTsMathSub(&owner->ts, &rec->ts)) * rec->speed * animRate;
  rec->ts = owner->ts;
  const float direction = t >= 0.0f ? 1.0f : -1.0f;
  const float step = t >= 0.0f ? t : -t;
  if (rec->blendPhase == MOTION_PHASE_OUT) {
    rec->blendTime -= step;
    if (rec->blendTime <= 0.0f || !(rec->blendDuration > 0.0f))
      rec->removed = 1;
    else
      rec->blendRatio = rec->blendTime / rec->blendDuration;
    return true;
  }
  const float start = rec->elapsedTime;
  if (!EventsFire(rec->guidMotion, start, start + step, guidOwner, owner)) return false;
  if (rec->removed) return true;
  rec->elapsedTime += step;
  if (rec->elapsedTime >= rec->duration) {
    if (rec->loopCount == 1) {
      rec->blendPhase = MOTION_PHASE_OUT;
      rec->elapsedTime = rec->duration;
    } else {
      if (rec->loopCount != 0) --rec->loopCount;
      rec->elapsedTime -= rec->duration;
      if (!EventsFire(rec->guidMotion, 0.0f, rec->elapsedTime, guidOwner, owner)) return false;
      if (rec->removed) return true;
    }
  }
  if (rec->blendPhase == MOTION_PHASE_IN) {
    rec->blendTime += step;
    if (rec->blendTime >= rec->blendDuration) {
      rec->blendRatio = 1.0f;
      rec->blendTime = rec->blendDuration;
      rec->blendPhase = MOTION_PHASE_PLAYING;
    } else {
      rec->blendRatio = rec->blendTime / rec->blendDuration;
    }
  }
  MotionSysInterpTimeSet(rec->rwInterpPtr,
                         direction < 0.0f ? rec->duration - rec->elapsedTime : rec->elapsedTime);
  const float k = rec->blendRatio * rec->weight * direction * step;
  velocity->x += rec->velocity.x * k;
  velocity->y += rec->velocity.y * k;
  velocity->z += rec->velocity.z * k;
  return true;
}

// From the highest priority down: behind a full-body motion shown whole, no full-body motion is
// seen, so those are dropped. Partial motions stay.
void Prune(VkiMotionListRec_* list) {
  VkiMotionListRec_* last = list;
  while (last != nullptr && last->nextPtr != nullptr) last = last->nextPtr;
  bool covered = false;
  for (VkiMotionListRec_* rec = last; rec != nullptr; rec = rec->prevPtr) {
    if (rec->removed || rec->fullHier != 1) continue;
    if (covered)
      rec->removed = 1;
    else if (rec->blendRatio * rec->weight == 1.0f)
      covered = true;
  }
}

// ===================== Mirroring

struct MirrorNode_ {
  VkeQuat_ qRef;
  float rx, ry, rz, rw;  // reflection of the relative rotation
};
const MirrorNode_ kMirror0 = {{{0.0f, -0.714065015f, 0.0f}, 0.700080216f}, 1.0f, -1.0f, -1.0f, 1.0f};
const MirrorNode_ kMirror1 = {{{-0.5f, -0.5f, 0.5f}, 0.5f}, 1.0f, -1.0f, 1.0f, -1.0f};

VkeQuat_ QuatOf(const RtQuat& q) {
  return {q.imag, q.real};
}

// d = q (x) qRef^-1 reflected, then d' (x) qRef.
RtQuat MirrorRot(const RtQuat& q, const MirrorNode_& m) {
  VkeQuat_ inv = m.qRef;
  VkeQuatInverse(&inv);
  const VkeQuat_ src = QuatOf(q);
  VkeQuat_ d = *VkeQuatProductCross(&src, &inv);
  d.imag.x *= m.rx, d.imag.y *= m.ry, d.imag.z *= m.rz, d.real *= m.rw;
  const VkeQuat_ out = *VkeQuatProductCross(&d, &m.qRef);
  return {out.imag, out.real};
}

// The offsets of the first two nodes are computed as written: in single precision they do not
// quite cancel, and poses authored against them rely on the result.
RpHAnimInterpFrame MirrorFrame0(const RpHAnimInterpFrame& f) {
  const float c = -0.228490993f;
  RpHAnimInterpFrame out;
  out.t.x = c - (f.t.x - c);
  out.t.y = 45.7059288f + (f.t.y - 45.7059288f);
  out.t.z = -3.46857691f + (f.t.z + 3.46857691f);
  out.q = MirrorRot(f.q, kMirror0);
  return out;
}

RpHAnimInterpFrame MirrorFrame1(const RpHAnimInterpFrame& f) {
  RpHAnimInterpFrame out;
  out.t.x = 3.63439107f + (f.t.x - 3.63439107f);
  out.t.y = -f.t.y;
  out.t.z = 3.665874e-08f + (f.t.z - 3.665874e-08f);
  out.q = MirrorRot(f.q, kMirror1);
  return out;
}

// The source frame of hierarchy node k; false when the record has none for it (a mirror partner
// outside the motion's range).
bool SourceFrame(VkiMotionListRec_* rec, int32_t base, int32_t n, int32_t k, uint32_t guidRig,
                 RpHAnimInterpFrame* out) {
  const int32_t i = k - base;
  if (!rec->mirror) {
    *out = *MotionSysInterpFrame(rec->rwInterpPtr, i);
    return true;
  }
  if (k == 0 || k == 1) {
    const RpHAnimInterpFrame& f = *MotionSysInterpFrame(rec->rwInterpPtr, i);
    *out = k == 0 ? MirrorFrame0(f) : MirrorFrame1(f);
    return true;
  }
  const int32_t j = VkeRigNodeIdMirrorGet(guidRig, k) - base;
  if (j < 0 || j >= n) return false;
  *out = *MotionSysInterpFrame(rec->rwInterpPtr, j);
  out->t.y = -out->t.y;
  out->q.imag.y = -out->q.imag.y;
  out->q.real = -out->q.real;
  return true;
}

void RecMix(VkiMotionListRec_* rec, RpHAnimHierarchy* blending, uint32_t guidRig) {
  const int32_t base = MotionSysHierIndex(blending, rec->rigNodeId);
  if (base < 0) return;
  const float r = rec->blendRatio * rec->weight;
  const int32_t n = MotionSysInterpNodeQty(rec->rwInterpPtr);
  const int32_t qty = MotionSysHierNodeQty(blending);
  for (int32_t i = 0; i < n && base + i < qty; ++i) {
    const int32_t k = base + i;
    RpHAnimInterpFrame source;
    if (!SourceFrame(rec, base, n, k, guidRig, &source)) continue;
    RpHAnimInterpFrame* target = MotionSysHierFrame(blending, k);
    if (r == 1.0f) {
      target->q = source.q;
      target->t = source.t;
    } else {
      MotionSysHierBlend(blending, target, &source, r);
    }
  }
}

void HeadCopy(VkiMotionListRec_* head, RpHAnimHierarchy* blending, RpHAnimHierarchy* visible,
              uint32_t guidRig) {
  const int32_t base = MotionSysHierIndex(blending, head->rigNodeId);
  if (base < 0) return;
  const int32_t n = MotionSysInterpNodeQty(head->rwInterpPtr);
  const int32_t qty = MotionSysHierNodeQty(blending) < MotionSysHierNodeQty(visible)
                          ? MotionSysHierNodeQty(blending)
                          : MotionSysHierNodeQty(visible);
  const uint32_t guidMotionRig = VkeMotionRigGuidGet(head->guidMotion);
  for (int32_t i = 0; i < n && base + i < qty; ++i) {
    const int32_t k = base + i;
    RpHAnimInterpFrame* v = MotionSysHierFrame(visible, k);
    *v = *MotionSysHierFrame(blending, k);
    if (k == 0) {
      if (const RwV3d* s = VkeRigRootScaleGet(guidRig)) v->t = {v->t.x * s->x, v->t.y * s->y, v->t.z * s->z};
      continue;
    }
    const RwV3d* ro = VkeRigNodeOffsetGet(guidRig, k);
    const RwV3d* mo = VkeRigNodeOffsetGet(guidMotionRig, k);
    if (ro == nullptr || mo == nullptr) continue;
    if (mo->x != 0.0f) v->t.x *= ro->x / mo->x;
    if (mo->y != 0.0f) v->t.y *= ro->y / mo->y;
    if (mo->z != 0.0f) v->t.z *= ro->z / mo->z;
  }
}

}  // namespace

void MotionListMotionGone(uint32_t guidMotion) {
  for (VkiMotionListRec_* rec = walks.allHead; rec != nullptr; rec = rec->allNextPtr)
    if (rec->guidMotion == guidMotion) rec->removed = 1;
}

VkiMotionListRec_* VkiMotionListFirst(VkiMotionListRec_* list) {
  while (list != nullptr && list->removed) list = list->nextPtr;
  return list;
}

VkiMotionListRec_* VkiMotionListNext(VkiMotionListRec_* rec) {
  return rec != nullptr ? VkiMotionListFirst(rec->nextPtr) : nullptr;
}

VkiMotionListRec_* VkiMotionListFind(VkiMotionListRec_* list, uint32_t guidMotion) {
  for (VkiMotionListRec_* rec = VkiMotionListFirst(list); rec != nullptr; rec = VkiMotionListNext(rec))
    if (rec->guidMotion == guidMotion) return rec;
  return nullptr;
}

int32_t VkiMotionListMotionAdd(uint32_t guidMotion, VkiMotionListRec_** list, const VkiClockTsRec* ts) {
  MotionObj_* motion = MotionGet(guidMotion);
  if (motion == nullptr || list == nullptr) return 0;
  auto* rec = static_cast<VkiMotionListRec_*>(VkiShellMemCalloc(1, sizeof(VkiMotionListRec_)));
  if (rec == nullptr) return 0;
  rec->rwInterpPtr = MotionSysInterpCreate(motion->rwAnimPtr);
  if (rec->rwInterpPtr == nullptr) {
    VkiShellMemFree(rec);
    return 0;
  }
  rec->guidMotion = guidMotion;
  rec->fullHier = motion->fullHier;
  rec->rigNodeId = motion->rigNodeId;
  rec->priority = motion->priority;
  rec->blendDuration = motion->blendDuration;
  rec->duration = motion->duration;
  rec->loopCount = motion->loopCount;
  rec->velocity = motion->velocity;
  rec->speed = 1.0f;
  rec->weight = 1.0f;
  if (ts != nullptr) rec->ts = *ts;
  rec->allNextPtr = walks.allHead;
  if (walks.allHead != nullptr) walks.allHead->allPrevPtr = rec;
  walks.allHead = rec;
  if (VkiMotionListFirst(*list) == nullptr) rec->blendDuration = 0.0f;
  VkiMotionListRec_* prev = nullptr;
  VkiMotionListRec_* at = *list;
  while (at != nullptr && !(at->priority > rec->priority)) prev = at, at = at->nextPtr;
  rec->prevPtr = prev;
  rec->nextPtr = at;
  if (prev != nullptr)
    prev->nextPtr = rec;
  else
    *list = rec;
  if (at != nullptr) at->prevPtr = rec;
  return 1;
}

void VkiMotionListRecRemove(VkiMotionListRec_** list, VkiMotionListRec_* rec) {
  if (list == nullptr || rec == nullptr) return;
  rec->removed = 1;
  if (walks.depth == 0) {
    RecUnlink(list, rec);
    RecFree(rec);
  }
}

void VkiMotionListFree(VkiMotionListRec_** list) {
  if (list == nullptr) return;
  VkiMotionListRec_* rec = *list;
  *list = nullptr;
  while (rec != nullptr) {
    VkiMotionListRec_* next = rec->nextPtr;
    if (walks.depth == 0) {
      RecFree(rec);
    } else {
      // A walk may still stand on it: its links stay as they are until the walk is over.
      rec->removed = 1;
      rec->graveNextPtr = walks.graveHead;
      walks.graveHead = rec;
    }
    rec = next;
  }
}

void VkiMotionListEvolve(VkiMotionListRec_** list, VkeObjHdrRec_* owner, float animRate, RwV3d* velocity) {
  if (list == nullptr || owner == nullptr) return;
  const uint32_t guidOwner = owner->guidObj;
  RwV3d sum = {0.0f, 0.0f, 0.0f};
  ++walks.depth;
  bool alive = true;
  for (VkiMotionListRec_* rec = *list; rec != nullptr; rec = rec->nextPtr) {
    if (rec->removed) continue;
    if (!RecEvolve(rec, owner, guidOwner, animRate, &sum)) {
      alive = false;
      break;
    }
  }
  --walks.depth;
  if (!alive) {
    Sweep(nullptr);
    return;
  }
  Prune(*list);
  if (velocity != nullptr) *velocity = sum;
  Sweep(list);
}

void VkiMotionListBlend(VkiMotionListRec_** list, RpHAnimHierarchy* blending, RpHAnimHierarchy* visible,
                        uint32_t guidRig) {
  if (list == nullptr || blending == nullptr || visible == nullptr) return;
  VkiMotionListRec_* head = VkiMotionListFirst(*list);
  if (head == nullptr) return;
  for (VkiMotionListRec_* rec = head; rec != nullptr; rec = VkiMotionListNext(rec))
    RecMix(rec, blending, guidRig);
  HeadCopy(head, blending, visible, guidRig);
  MotionSysHierUpdate(visible);
}
