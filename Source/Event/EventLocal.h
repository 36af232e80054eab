// The event record and the ring operations, shared by the event module's files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Event/Event.h"

struct EventObj_;

struct VkeLinkRec_ {
  EventObj_* prevPtr;
  EventObj_* nextPtr;
};

struct EventObj_ {
  VkeObjHdrRec_ objHdrRec;  // ts: game time of the latest automatic firing
  VkeLinkRec_ eventLink;    // in eventList, newest first
  int32_t autofire;         // fires automatically only while exactly 1
  float interval;           // game seconds between automatic firings; <= 0 every refresh
  int32_t guidPreScriptId;  // reference indices into the event's own list
  int32_t guidPostScriptId;
  int32_t cycleAmt;  // head movement after each firing
  int32_t fireQty;   // subscriber calls per firing; <= 0 one per subscription
  float priority;    // stored only
  int32_t mbrQty;
  VkeEventMbrRec_* mbrListPtr;  // the ring's head
  uint32_t serial;              // tells a reloaded event at the same identifier from the old one
  uint32_t ringChangeQty;       // entries unlinked or moved: a firing's walk of this ring went stale
};

extern EventObj_* eventList;

EventObj_* EventGet(uint32_t guid);

// ---- the subscription ring ----
// Insert before the head and become the head.
void EventRingInsert(EventObj_* event, VkeEventMbrRec_* entry);
// Unlink one entry; counts in the event's ringChangeQty so a firing can tell its walk went stale.
void EventRingUnlink(EventObj_* event, VkeEventMbrRec_* entry);
// Move an entry to new storage (its array grows), repointing its neighbours and the head; `event`
// is null for an entry in no ring.
void EventRingMove(EventObj_* event, VkeEventMbrRec_* from, VkeEventMbrRec_* to);
// Detach every entry of a dying event's ring so its subscribers never unlink against it.
void EventRingDetachAll(EventObj_* event);

// ---- firing ----
void EventFire(EventObj_* event);
// A refresh walk in progress steps over an event being destroyed.
void EventRefreshUnlinkNote(EventObj_* event);

// Call-outs go through here; tests record them instead of calling scripts (null restores).
using EventCallOutFn = void (*)(uint32_t guidScript, uint32_t guidEvent, uint32_t guidSubscriber);
EventCallOutFn EventCallOutHookSet(EventCallOutFn fn);

void EventObserve(EventObservedCall_ call, uint32_t guid);
