// The subscription rings: insertion before the head, unlinking, relinking and detaching.
#include "Source/Event/EventLocal.h"

void EventRingInsert(EventObj_* event, VkeEventMbrRec_* entry) {
  VkeEventMbrRec_* head = event->mbrListPtr;
  if (head == nullptr) {
    entry->prevMbrPtr = entry->nextMbrPtr = entry;
  } else {
    entry->nextMbrPtr = head;
    entry->prevMbrPtr = head->prevMbrPtr;
    head->prevMbrPtr->nextMbrPtr = entry;
    head->prevMbrPtr = entry;
  }
  event->mbrListPtr = entry;
}

void EventRingUnlink(EventObj_* event, VkeEventMbrRec_* entry) {
  ++event->ringChangeQty;
  --event->mbrQty;
  if (event->mbrListPtr == entry)
    event->mbrListPtr = entry->nextMbrPtr == entry ? nullptr : entry->nextMbrPtr;
  entry->prevMbrPtr->nextMbrPtr = entry->nextMbrPtr;
  entry->nextMbrPtr->prevMbrPtr = entry->prevMbrPtr;
  entry->prevMbrPtr = entry->nextMbrPtr = entry;
}

// Copy each entry just before relinking it: neighbours not moved yet are still read at their old
// addresses, which stay valid until the old array is released.
void EventRingMove(EventObj_* event, VkeEventMbrRec_* from, VkeEventMbrRec_* to) {
  if (event != nullptr) ++event->ringChangeQty;  // the old storage goes away: a walk on it must stop
  *to = *from;
  if (event == nullptr || to->nextMbrPtr == from) {
    to->prevMbrPtr = to->nextMbrPtr = to;
  } else {
    to->prevMbrPtr->nextMbrPtr = to;
    to->nextMbrPtr->prevMbrPtr = to;
  }
  if (event != nullptr && event->mbrListPtr == from) event->mbrListPtr = to;
}

void EventRingDetachAll(EventObj_* event) {
  VkeEventMbrRec_* head = event->mbrListPtr;
  if (head == nullptr) return;
  VkeEventMbrRec_* entry = head;
  do {
    VkeEventMbrRec_* next = entry->nextMbrPtr;
    entry->guidEvent = 0;
    entry->prevMbrPtr = entry->nextMbrPtr = entry;
    entry = next;
  } while (entry != head);
  event->mbrListPtr = nullptr;
  event->mbrQty = 0;
}
