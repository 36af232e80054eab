// Event members and subscription blocks: the load and unload callbacks of module 10.
#include "Source/Event/Event.h"

#include <cstdlib>

#include "Source/Common/BeStream.h"
#include "Source/Event/EventLocal.h"
#include "Source/World/World.h"

// Turns stream records into events or subscription blocks and takes both apart again. The record's
// first byte picks the kind. An event goes to the head of eventList and is registered with the
// world; a block's entries live in the subscribing member's eventArr and are linked into the rings
// of the events they name, so those events must be loaded first. Destroying an event detaches its
// ring, and dropping a member's subscriptions unlinks its entries from the rings.
EventObj_* eventList = nullptr;

namespace {

constexpr uint8_t kIdSubscription = 1;
// The id byte and nine four-byte fields: 1 + 9 * 4 = 37.
constexpr uint32_t kEventIoSize = 37;
// The id byte, the member identifier and the count: 1 + 4 + 4 = 9. A block of 3 entries thus takes
// 9 + 3 * 8 = 33 bytes.
constexpr uint32_t kSubHdrSize = 9;
constexpr uint32_t kSubEntrySize = 8;

uint32_t gNextSerial = 1;

uint32_t EventRecordCreate(BeReader* r) {
  uint32_t guid = r->U32();
  int32_t rttiId = r->S32();
  EventObj_ io{};
  io.autofire = r->S32();
  io.interval = r->F32();
  io.guidPreScriptId = r->S32();
  io.guidPostScriptId = r->S32();
  io.fireQty = r->S32();
  io.cycleAmt = r->S32();
  io.priority = r->F32();
  // Checked once after all the reads and before the allocation, so a short stream leaves nothing
  // to release.
  if (!r->Ok()) return 0;
  EventObj_* event = static_cast<EventObj_*>(std::calloc(1, sizeof(EventObj_)));
  if (event == nullptr) return 0;
  *event = io;
  event->objHdrRec.module = VKE_MODULE_ID_EVENT;
  event->objHdrRec.guidObj = guid;
  event->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  event->objHdrRec.pvsNode = VKE_PVS_NODE_NONE;
  // A firing compares this number after each call-out, so it notices a replacement event even at
  // the same address and identifier.
  event->serial = gNextSerial++;
  event->eventLink.nextPtr = eventList;
  if (eventList != nullptr) eventList->eventLink.prevPtr = event;
  eventList = event;
  VkiWorldMbrSet(&event->objHdrRec);
  return kEventIoSize;
}

// Entries from the block [first, first + qty) that joined rings are taken out again.
void SubscriptionsUndo(VkeEventMbrRec_* first, int32_t qty) {
  for (int32_t i = 0; i < qty; ++i) {
    EventObj_* event = first[i].guidEvent != 0 ? EventGet(first[i].guidEvent) : nullptr;
    if (event != nullptr) EventRingUnlink(event, &first[i]);
  }
}

// A second block for the same member merges into one array: the old entries move, relinked.
VkeEventMbrRec_* SubscriptionArrGrow(VkeObjHdrRec_* hdr, int32_t more) {
  int32_t old = hdr->eventArr != nullptr ? hdr->eventQty : 0;
  // With 2 old entries and 3 more, this makes 5 zeroed slots; the old ones move to 0 and 1, and
  // the caller fills from arr + 2.
  auto* arr = static_cast<VkeEventMbrRec_*>(std::calloc(size_t(old) + size_t(more), sizeof(VkeEventMbrRec_)));
  if (arr == nullptr) return nullptr;
  for (int32_t i = 0; i < old; ++i) {
    VkeEventMbrRec_* from = &hdr->eventArr[i];
    // An entry whose event was destroyed has guidEvent 0; it moves with a null event and ends up
    // linked to itself.
    EventRingMove(from->guidEvent != 0 ? EventGet(from->guidEvent) : nullptr, from, &arr[i]);
  }
  std::free(hdr->eventArr);
  hdr->eventArr = arr;
  hdr->eventQty = old;
  return arr + old;
}

bool SubscriptionRead(BeReader* r, uint32_t guidMbr, VkeEventMbrRec_* entry) {
  int32_t eventId = r->S32();
  int32_t scriptId = r->S32();
  if (!r->Ok()) return false;
  uint32_t guidEvent = VkiWorldMbrIoCbGuidGet(eventId);
  EventObj_* event = guidEvent != 0 ? EventGet(guidEvent) : nullptr;
  // An event that is not loaded fails here, before the entry or any ring is touched.
  if (event == nullptr) return false;
  entry->guidObj = guidMbr;
  entry->guidEvent = guidEvent;
  entry->guidScriptId = scriptId;
  // EventRingInsert does not count, but EventRingUnlink lowers mbrQty, so the count must be raised
  // here.
  ++event->mbrQty;
  // The newest entry becomes the head: subscriptions read as A, B, C are called as C, B, A until
  // the ring is rotated.
  EventRingInsert(event, entry);
  return true;
}

uint32_t SubscriptionBlockCreate(BeReader* r) {
  uint32_t guidMbr = r->U32();
  int32_t qty = r->S32();
  if (!r->Ok()) return 0;
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guidMbr);
  // The count comes from the file: at least one entry, and all of them inside the file.
  if (hdr == nullptr || qty < 1 ||
      uint64_t(qty) * kSubEntrySize + kSubHdrSize > VkiWorldMbrIoCbBytesLeftGet())
    return 0;
  VkeEventMbrRec_* first = SubscriptionArrGrow(hdr, qty);
  if (first == nullptr) return 0;
  for (int32_t i = 0; i < qty; ++i) {
    if (!SubscriptionRead(r, guidMbr, &first[i])) {
      SubscriptionsUndo(first, i);
      if (hdr->eventQty == 0) {  // no earlier block: release and detach the array
        std::free(hdr->eventArr);
        hdr->eventArr = nullptr;
      }
      return 0;
    }
    ++hdr->eventQty;
  }
  return kSubHdrSize + kSubEntrySize * uint32_t(qty);
}

// Any id other than kIdSubscription is read as an event record. The result is the record's size
// including the id byte, or 0 on failure.
uint32_t EventCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint8_t id = r.U8();
  if (!r.Ok()) return 0;
  return id == kIdSubscription ? SubscriptionBlockCreate(&r) : EventRecordCreate(&r);
}

void EventDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  EventObj_* event = reinterpret_cast<EventObj_*>(hdr);
  // Must come before the unlinking and the free, because a refresh walk waiting on this event is
  // moved on to its nextPtr.
  EventRefreshUnlinkNote(event);
  EventRingDetachAll(event);
  EventObj_* prev = event->eventLink.prevPtr;
  EventObj_* next = event->eventLink.nextPtr;
  if (prev != nullptr)
    prev->eventLink.nextPtr = next;
  else
    eventList = next;
  if (next != nullptr) next->eventLink.prevPtr = prev;
  std::free(event);
}

const VkiWorldMbrIoRec_ kEventIo = {EventCreate, EventDestroy};

}  // namespace

void VkiEventModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_EVENT, &kEventIo);
  eventList = nullptr;
}

void VkiEventModuleQuit() {}

// Subscriptions name events from file data, so the kind is checked rather than trusted.
EventObj_* EventGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  return hdr != nullptr && hdr->module == VKE_MODULE_ID_EVENT ? reinterpret_cast<EventObj_*>(hdr) : nullptr;
}

void VkiEventMbrArrDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr && hdr->eventArr != nullptr) EventObserve(EVENT_OBSERVED_MBR_ARR_DESTROY, hdr->guidObj);
  if (hdr == nullptr || hdr->eventArr == nullptr) return;
  for (int32_t i = 0; i < hdr->eventQty; ++i) {
    VkeEventMbrRec_* entry = &hdr->eventArr[i];
    // A destroyed event has set guidEvent to 0, so the entry is never unlinked from a later event
    // loaded under the same identifier.
    EventObj_* event = entry->guidEvent != 0 ? EventGet(entry->guidEvent) : nullptr;
    if (event != nullptr) EventRingUnlink(event, entry);
  }
  std::free(hdr->eventArr);
  hdr->eventArr = nullptr;
  hdr->eventQty = 0;
}
