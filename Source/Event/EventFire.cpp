// Firing events (pre script, subscribers in ring order, post script, rotation) and the automatic pass.
#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/Event/EventLocal.h"
#include "Source/Script/Script.h"
#include "Source/World/World.h"

namespace {

EventCallOutFn gCallOutHook = nullptr;

// Refresh walks in progress (a script may run the refresh from inside one): each keeps the next
// event to visit, which destroying that event steps over.
constexpr int kWalkMax = 16;
EventObj_** gWalkNext[kWalkMax];
int gWalkQty = 0;

void CallOut(uint32_t guidScript, uint32_t guidEvent, uint32_t guidSubscriber) {
  if (guidScript == 0) return;
  if (gCallOutHook != nullptr) {
    gCallOutHook(guidScript, guidEvent, guidSubscriber);
  } else if (guidSubscriber == 0) {
    VkiScriptCallOut(guidScript, 0, "g", guidEvent);
  } else {
    VkiScriptCallOut(guidScript, 0, "gg", guidEvent, guidSubscriber);
  }
}

// Scripts run by a firing may destroy the event; a reloaded event at the same identifier is
// another event.
bool EventAliveChk(uint32_t guid, const EventObj_* event, uint32_t serial) {
  return EventGet(guid) == event && event->serial == serial;
}

void EventSideScriptCall(EventObj_* event, int32_t scriptId) {
  CallOut(VkiWorldMbrRefGuidGet(&event->objHdrRec, scriptId), event->objHdrRec.guidObj, 0);
}

// Calls n subscribers from the head; false when the event went away. A call-out that unlinks or
// moves an entry of this ring may have freed the one the walk stands on, so the walk stops there;
// changes to other events' rings leave it going.
bool EventSubscribersCall(EventObj_* event, uint32_t serial) {
  uint32_t guid = event->objHdrRec.guidObj;
  int32_t n = event->fireQty > 0 ? event->fireQty : event->mbrQty;
  uint32_t changes = event->ringChangeQty;
  VkeEventMbrRec_* entry = event->mbrListPtr;
  for (int32_t i = 0; i < n && entry != nullptr; ++i) {
    VkeObjHdrRec_* sub = VkiWorldMbrGet(entry->guidObj);
    if (sub != nullptr) CallOut(VkiWorldMbrRefGuidGet(sub, entry->guidScriptId), guid, entry->guidObj);
    if (!EventAliveChk(guid, event, serial)) return false;
    if (event->ringChangeQty != changes) break;
    entry = entry->nextMbrPtr;
  }
  return true;
}

void EventRotate(EventObj_* event) {
  if (event->cycleAmt == 0 || event->mbrListPtr == nullptr || event->mbrQty <= 0) return;
  int32_t steps = event->cycleAmt % event->mbrQty;
  VkeEventMbrRec_* head = event->mbrListPtr;
  for (; steps > 0; --steps) head = head->nextMbrPtr;
  for (; steps < 0; ++steps) head = head->prevMbrPtr;
  event->mbrListPtr = head;
}

}  // namespace

namespace {
EventObserverFn gObserver = nullptr;
}

EventObserverFn EventObserverSet(EventObserverFn fn) {
  EventObserverFn old = gObserver;
  gObserver = fn;
  return old;
}

void EventObserve(EventObservedCall_ call, uint32_t guid) {
  if (gObserver != nullptr) gObserver(call, guid);
}

EventCallOutFn EventCallOutHookSet(EventCallOutFn fn) {
  EventCallOutFn old = gCallOutHook;
  gCallOutHook = fn;
  return old;
}

void EventFire(EventObj_* event) {
  uint32_t guid = event->objHdrRec.guidObj;
  uint32_t serial = event->serial;
  EventSideScriptCall(event, event->guidPreScriptId);
  if (!EventAliveChk(guid, event, serial)) return;
  if (!EventSubscribersCall(event, serial)) return;
  EventSideScriptCall(event, event->guidPostScriptId);
  if (!EventAliveChk(guid, event, serial)) return;
  EventRotate(event);
}

void EventRefreshUnlinkNote(EventObj_* event) {
  for (int i = 0; i < gWalkQty; ++i) {
    if (*gWalkNext[i] == event) *gWalkNext[i] = event->eventLink.nextPtr;
  }
}

void VkiEventRefresh() {
  if (gWalkQty == kWalkMax) return;  // refreshes nested this deep from scripts do nothing
  EventObj_* next = nullptr;
  gWalkNext[gWalkQty++] = &next;
  for (EventObj_* event = eventList; event != nullptr; event = next) {
    next = event->eventLink.nextPtr;
    if (event->autofire != 1) continue;
    if (event->interval > 0.0f) {
      VkiClockTsRec now = *VkiClockTsGameGet();
      float elapsed = VkiClockTsToSecsFloat(VkiClockTsMathSub(&now, &event->objHdrRec.ts));
      if (elapsed < event->interval) continue;
      event->objHdrRec.ts = now;  // the time of firing, not the old stamp plus the interval
    }
    EventFire(event);
  }
  --gWalkQty;
}

void VkeEventRefresh() {
  VkiEventRefresh();
}

void VkeEventFire(uint32_t guidEvent) {
  EventObserve(EVENT_OBSERVED_FIRE, guidEvent);
  EventObj_* event = EventGet(guidEvent);
  if (event != nullptr) EventFire(event);
}
