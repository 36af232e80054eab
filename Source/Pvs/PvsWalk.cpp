// The walks over the members seen from a node and the selections that pick one actor in a view
// cone; every report is a call into the script named by the caller.
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Transform/Transform.h"
#include "Source/Trig/Trig.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

namespace {

// A record passes when start <= priority <= end, both ends included. An rtti of 0 lets every type
// through.
struct Window {
  float start, end;
  uint32_t rtti;
};

// Visits the considered records of the lists of root's row, forward (root's own list first) or
// backward; fn(guid, node, userData) returns false to stop. A removed record stays linked (marked)
// until the outermost walk ends, so the walk may read on after a call out as long as its set
// survived it.
template <class Fn>
void Walk(PvsRec_* set, int32_t root, bool forward, const Window& w, Fn fn) {
  // The guard must be in place before the first record is read, because it is what keeps removed
  // records linked while a script runs. Each listing is visited on its own, so a member listed in
  // two seen nodes reaches fn twice. An empty row visits nothing, not even root's own list.
  PvsWalkGuard guard(set);
  const int32_t len = PvsRowLen(set, root);
  for (int32_t k = 0; k < len; ++k) {
    const int32_t i = forward ? k : len - 1 - k;
    // Only the forward walk puts root in place of entry 0; backward takes that entry as stored and
    // reaches it last. With root 3 and the row 3, 8, 5, forward visits 3, 8, 5 and backward 5, 8,
    // 3.
    const int32_t node = forward && i == 0 ? root : PvsRow(set, root)[i];
    for (PvsMbrRec_* rec = set->mbrListArr[node]; rec != nullptr; rec = rec->nextMbrPtr) {
      // Lists are sorted by ascending priority, so the first record above the end finishes this
      // node's list; the walk then goes on with the next node. Records below the start can only be
      // skipped, since later ones may still fit.
      if (rec->priority > w.end) break;
      if (rec->priority < w.start || rec->guidObj == VKE_GUID_NONE) continue;
      // A record listed without a type (guidRtti 0) passes whatever type was asked for.
      if (w.rtti != 0 && rec->guidRtti != 0 && VkiRttiMbrCk(w.rtti, rec->guidRtti) == 0) continue;
      if (!fn(rec->guidObj, node, rec->userData)) return;
      // fn may have run a script that destroyed the set. This check has to come before the loop
      // reads rec->nextMbrPtr or the next row entry, as both belong to the set.
      if (guard.Set() == nullptr) return;
    }
  }
}

// The set from PvsGet may be null here, so PvsNodeValid has to reject null as well as a node out
// of range. Every walk and selection enters through this check.
PvsRec_* RootedSet(uint32_t guidPvs, int32_t root) {
  PvsRec_* set = PvsGet(guidPvs);
  return PvsNodeValid(set, root) ? set : nullptr;
}

// The loaded actor's world position, or null for any other member.
const RwV3d* ActorPos(uint32_t guid) {
  // A listing holds only an identifier, so the member is looked up again at each visit; one that
  // is not loaded gives null and the callers skip it.
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_ACTOR) return nullptr;
  return VkeTransformPosWsGet(guid);
}

// The unsigned angle between two vectors, 0 to 180 degrees, from the dot product divided by both
// lengths. Neither vector has to be normalised, but both need a length above zero. For the axis
// (0, 0, 1) and d (3, 0, 3) the quotient is 3 / 4.243 = 0.707, which gives 45 degrees.
float AngleDeg(const RwV3d& axis, const RwV3d& d) {
  return VkeTrigACosDeg(VkeV3dProductDot(&axis, &d) / (VkeV3dLength(&axis) * VkeV3dLength(&d)));
}

// The view cone of a position looking along an orientation, and the side axis of a scroll.
struct Cone {
  RwV3d pos;
  RwV3d view = {0.0f, 0.0f, 1.0f};
  RwV3d side = {1.0f, 0.0f, 0.0f};
  // Half of fov in degrees, as angles are measured from the view axis to one side: a fov of 60
  // accepts up to 30.
  float half;

  // Position and axes are stored by value, so p and q are not read again once scripts start
  // running. The sign of sideX must be set before the rotation, while side is still a local axis.
  Cone(const RwV3d* p, const VkeQuat_* q, float fov, float sideX) : pos(*p), half(fov / 2.0f) {
    side.x = sideX;
    VkeV3dVectQuatRot(&view, q);
    VkeV3dVectQuatRot(&side, q);
  }
  // Left unnormalised on purpose of its users: the length is the distance, and the line test gets
  // the full stretch from the eye to the target's position.
  RwV3d To(const RwV3d* p) const { return {p->x - pos.x, p->y - pos.y, p->z - pos.z}; }
};

// The line ends at the target's own position, so it may strike the target itself; that hit counts
// as clear, and any other member hit blocks the view.
bool SightClear(const Cone& c, const RwV3d& d, uint32_t guid) {
  const uint32_t hit = PvsOut().lineSegTest(&c.pos, &d);
  return hit == VKE_GUID_NONE || hit == guid;
}

void CallOut5(uint32_t script, uint32_t sub, uint32_t guid, uint32_t set, int32_t node, int32_t userData) {
  VkiScriptCallOut(script, 0, "gggii", sub, guid, set, node, userData);
}

}  // namespace

// {====================================================================== walks

namespace {

// Reports every record the window lets through, with no check that the member is loaded or of what
// kind it is; the view, radius and selection functions accept actors only.
void LinkedWalk(uint32_t guidPvs, int32_t root, bool forward, const Window& w, uint32_t script) {
  PvsRec_* set = RootedSet(guidPvs, root);
  if (set == nullptr) return;
  Walk(set, root, forward, w, [&](uint32_t guid, int32_t node, int32_t userData) {
    VkiScriptCallOut(script, 0, "ggii", guid, guidPvs, node, userData);
    return true;
  });
}

}  // namespace

void VkePvsNodeForAllLinkedFwd(uint32_t guidPvs, int32_t rootNode, float priorityStart, float priorityEnd,
                               uint32_t guidScript, uint32_t guidRtti) {
  LinkedWalk(guidPvs, rootNode, true, {priorityStart, priorityEnd, guidRtti}, guidScript);
}

void VkePvsNodeForAllLinkedBwd(uint32_t guidPvs, int32_t rootNode, float priorityStart, float priorityEnd,
                               uint32_t guidScript, uint32_t guidRtti) {
  LinkedWalk(guidPvs, rootNode, false, {priorityStart, priorityEnd, guidRtti}, guidScript);
}

void VkePvsNodeForAllLinkedVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode, float priorityStart,
                                  float priorityEnd, uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                  const VkeQuat_* orient, float fov) {
  PvsRec_* set = RootedSet(guidPvs, rootNode);
  if (set == nullptr || pos == nullptr || orient == nullptr) return;
  const Cone cone(pos, orient, fov, 1.0f);
  Walk(set, rootNode, true, {priorityStart, priorityEnd, guidRtti},
       [&](uint32_t guid, int32_t node, int32_t ud) {
         const RwV3d* p = ActorPos(guid);
         if (p == nullptr) return true;
         const RwV3d d = cone.To(p);
         const float dist = VkeV3dLength(&d);
         // Widens the cone by the angle the actor's sphere covers, so an actor whose centre lies
         // outside still counts when its edge reaches in. With radius 1 at distance 10 this is
         // about 5.7 degrees: under a fov of 60, a centre 35 degrees off the axis gives 29.3 <= 30
         // and is reported. Nothing here tests the line of sight.
         const float angularRadius = VkeTrigATanDeg(PvsOut().actorRadiusGet(guid) / dist);
         if (AngleDeg(cone.view, d) - angularRadius <= cone.half)
           CallOut5(guidScript, guidSub, guid, guidPvs, node, ud);
         return true;
       });
}

void VkePvsNodeForAllLinkedVisBwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode, float priorityStart,
                                  float priorityEnd, uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                  const VkeQuat_* orient, float fov) {
  PvsRec_* set = RootedSet(guidPvs, rootNode);
  if (set == nullptr || pos == nullptr || orient == nullptr) return;
  const Cone cone(pos, orient, fov, 1.0f);
  Walk(set, rootNode, false, {priorityStart, priorityEnd, guidRtti},
       [&](uint32_t guid, int32_t node, int32_t ud) {
         const RwV3d* p = ActorPos(guid);
         if (p == nullptr) return true;
         const RwV3d d = cone.To(p);
         const float dist = VkeV3dLength(&d);
         const float radius = PvsOut().actorRadiusGet(guid);
         // An actor whose sphere holds the viewpoint is reported whatever the direction or
         // obstacles. Deciding this first also keeps a distance of 0 out of the division below.
         bool seen = radius >= dist;
         if (!seen) {
           const float angularRadius = VkeTrigATanDeg(radius / dist);
           // The line query runs only for actors that already passed the cone test.
           seen = AngleDeg(cone.view, d) - angularRadius <= cone.half && SightClear(cone, d, guid);
         }
         if (seen) CallOut5(guidScript, guidSub, guid, guidPvs, node, ud);
         return true;
       });
}

void VkePvsNodeForAllLinkedRadiusVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                        float priorityStart, float priorityEnd, uint32_t guidScript,
                                        uint32_t guidRtti, const RwV3d* pos, float radius) {
  PvsRec_* set = RootedSet(guidPvs, rootNode);
  if (set == nullptr || pos == nullptr) return;
  // Copied so that every actor is measured from the same point, even if a script called during the
  // walk changes what pos points to.
  const RwV3d at = *pos;
  Walk(set, rootNode, true, {priorityStart, priorityEnd, guidRtti},
       [&](uint32_t guid, int32_t node, int32_t ud) {
         // The distance runs to the actor's position and its own radius is not added; an actor
         // exactly at the limit is left out.
         const RwV3d* p = guid != guidSub ? ActorPos(guid) : nullptr;
         if (p != nullptr && VkeV3dDistGet(p, &at) < radius)
           CallOut5(guidScript, guidSub, guid, guidPvs, node, ud);
         return true;
       });
}

// }======================================================================

// {====================================================================== selections

namespace {

// Cycle takes the next actor past the reference angle from the side axis; edge takes the largest
// angle from that axis; closest and relative angle take the smallest difference from a reference
// distance or off-axis angle.
enum SelectRule_ { SELECT_CYCLE, SELECT_EDGE, SELECT_CLOSEST, SELECT_REL_ANGLE };

// The best candidate so far. guid stays VKE_GUID_NONE until one is accepted, and best has no
// default because its starting value depends on the rule.
struct Choice {
  uint32_t guid = VKE_GUID_NONE;
  int32_t node = 0, userData = 0;
  float best;
};

// The rule's reference: from the current selection when it is given (and, for the angles, when
// it lies in the cone), else the rule's default.
float Reference(SelectRule_ rule, const Cone& cone, uint32_t curSelect) {
  const RwV3d* p = curSelect != VKE_GUID_NONE ? VkeTransformPosWsGet(curSelect) : nullptr;
  // With no usable selection, cycling starts at 90 degrees from the side axis, which is the middle
  // of the view. The 0 of the other rules turns their difference into the plain distance or the
  // plain angle off the view axis.
  const float dflt = rule == SELECT_CYCLE ? 90.0f : 0.0f;
  if (p == nullptr || rule == SELECT_EDGE) return dflt;
  if (rule == SELECT_CLOSEST) return VkeV3dDistApproxGet(p, &cone.pos);
  const RwV3d d = cone.To(p);
  // Written as a negated <= so that a NaN angle also falls back to the default.
  if (!(AngleDeg(cone.view, d) <= cone.half)) return dflt;
  return rule == SELECT_CYCLE ? AngleDeg(cone.side, d) : AngleDeg(cone.view, d);
}

// The candidate's score when it qualifies (lower is better, except the edge rule's), or false.
bool Score(SelectRule_ rule, const Cone& cone, float ref, const RwV3d* p, const RwV3d& d, float* score) {
  switch (rule) {
    case SELECT_CYCLE: {
      // With the reference at 80, candidates at 70, 95 and 120 degrees give a rejection, 15 and
      // 40, so the one at 95 wins. There is no wrap-around: past the last actor nothing qualifies.
      const float side = AngleDeg(cone.side, d);
      *score = side - ref;
      return side > ref;
    }
    case SELECT_EDGE:
      *score = AngleDeg(cone.side, d);
      return true;
    case SELECT_CLOSEST: {
      // Compares distances from the viewpoint, not the gap between the two actors. With the
      // current selection at 20, candidates at 5 and 26 score 15 and 6, so the farther one wins;
      // without a selection the scores are 5 and 26 and the nearer one wins.
      const float diff = VkeV3dDistApproxGet(p, &cone.pos) - ref;
      *score = diff < 0.0f ? -diff : diff;
      return true;
    }
    case SELECT_REL_ANGLE: {
      // The angle has no side: 10 degrees to the left and 10 to the right of the view axis score
      // the same.
      const float diff = AngleDeg(cone.view, d) - ref;
      *score = diff < 0.0f ? -diff : diff;
      return true;
    }
  }
  return false;
}

// Shared body of the selections: fixes the reference once, lets the walk keep the best candidate,
// and calls the script after the walk has ended.
void Select(SelectRule_ rule, float sideX, uint32_t guidSub, uint32_t guidPvs, int32_t root, const Window& w,
            uint32_t script, const RwV3d* pos, const VkeQuat_* orient, float fov, uint32_t curSelect) {
  PvsRec_* set = RootedSet(guidPvs, root);
  if (set == nullptr || pos == nullptr || orient == nullptr) return;
  const Cone cone(pos, orient, fov, sideX);
  const float ref = Reference(rule, cone, curSelect);
  Choice c;
  // Each start must lose to a valid score. Angle differences stay within 180, so 181 does; for the
  // closest rule, 10000 is also a limit, as a difference that large or larger is never chosen.
  c.best = rule == SELECT_EDGE ? 0.0f : (rule == SELECT_CLOSEST ? 10000.0f : 181.0f);
  Walk(set, root, true, w, [&](uint32_t guid, int32_t node, int32_t ud) {
    const RwV3d* p = ActorPos(guid);
    // The current selection has a difference of 0 from itself and would win the closest and
    // relative-angle rules each time if it were not skipped.
    if (p == nullptr || (rule != SELECT_EDGE && guid == curSelect)) return true;
    const RwV3d d = cone.To(p);
    float score = 0.0f;
    // The cone is tested against the actor's position alone, without the angular radius the view
    // walks subtract, so an actor they report at the cone's rim may not be selectable.
    if (!(AngleDeg(cone.view, d) <= cone.half) || !Score(rule, cone, ref, p, d, &score)) return true;
    const bool better = rule == SELECT_EDGE ? score > c.best : score < c.best;
    // The line query is made only for a candidate that would take the lead, and a blocked one
    // leaves the earlier choice standing. Comparisons are strict, so on a tie the actor visited
    // first stays. The relative-angle rule accepts actors without a line of sight.
    if (better && (rule == SELECT_REL_ANGLE || SightClear(cone, d, guid))) c = {guid, node, ud, score};
    return true;
  });
  if (c.guid != VKE_GUID_NONE) CallOut5(script, guidSub, c.guid, guidPvs, c.node, c.userData);
}

}  // namespace

// Steps to the next actor at a greater angle from the cone's +X axis, that is, away from that
// axis.
void VkePvsNodeForAllSelectRightVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                       float priorityStart, float priorityEnd, uint32_t guidScript,
                                       uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient, float fov,
                                       uint32_t curSelect) {
  Select(SELECT_CYCLE, 1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti}, guidScript,
         pos, orient, fov, curSelect);
}

// Negating the axis turns each angle a into 180 - a and so reverses the order: actors at 70, 80
// and 95 degrees become 110, 100 and 85, and from the middle one the step now goes to the first.
void VkePvsNodeForAllSelectLeftVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                      float priorityStart, float priorityEnd, uint32_t guidScript,
                                      uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient, float fov,
                                      uint32_t curSelect) {
  Select(SELECT_CYCLE, -1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti}, guidScript,
         pos, orient, fov, curSelect);
}

// Takes the visible actor at the greatest angle from the +X axis: of two at 65 and 118 degrees,
// the second. It passes no current selection, since this rule uses no reference.
void VkePvsNodeForAllSelectClosestToEdgeRightVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                                    float priorityStart, float priorityEnd,
                                                    uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                                    const VkeQuat_* orient, float fov) {
  Select(SELECT_EDGE, 1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti}, guidScript,
         pos, orient, fov, VKE_GUID_NONE);
}

void VkePvsNodeForAllSelectClosestToEdgeLeftVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                                   float priorityStart, float priorityEnd,
                                                   uint32_t guidScript, uint32_t guidRtti, const RwV3d* pos,
                                                   const VkeQuat_* orient, float fov) {
  Select(SELECT_EDGE, -1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti}, guidScript,
         pos, orient, fov, VKE_GUID_NONE);
}

void VkePvsNodeForAllSelectClosestVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                         float priorityStart, float priorityEnd, uint32_t guidScript,
                                         uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient,
                                         float fov, uint32_t curSelect) {
  Select(SELECT_CLOSEST, 1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti}, guidScript,
         pos, orient, fov, curSelect);
}

void VkePvsNodeForAllSelectRelToAngleVisFwd(uint32_t guidSub, uint32_t guidPvs, int32_t rootNode,
                                            float priorityStart, float priorityEnd, uint32_t guidScript,
                                            uint32_t guidRtti, const RwV3d* pos, const VkeQuat_* orient,
                                            float fov, uint32_t curSelect) {
  Select(SELECT_REL_ANGLE, 1.0f, guidSub, guidPvs, rootNode, {priorityStart, priorityEnd, guidRtti},
         guidScript, pos, orient, fov, curSelect);
}

// }======================================================================
