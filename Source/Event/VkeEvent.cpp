// The event module's script-facing operations and its 11 globals.
#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/Event/EventLocal.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"

// Lets scripts adjust events by identifier, looking the event up anew in each operation. The
// timing and quantity setters only store values, which EventFire and VkiEventRefresh read when
// they next run. The script setters replace what a slot in a member's reference list names and
// leave the stored index alone.
void VkeEventAutoFireEnable(uint32_t guidEvent) {
  if (EventObj_* event = EventGet(guidEvent)) event->autofire = 1;
}

void VkeEventAutoFireDisable(uint32_t guidEvent) {
  if (EventObj_* event = EventGet(guidEvent)) event->autofire = 0;
}

float VkeEventIntervalGet(uint32_t guidEvent) {
  EventObj_* event = EventGet(guidEvent);
  return event != nullptr ? event->interval : 0.0f;
}

void VkeEventIntervalSet(uint32_t guidEvent, float interval) {
  if (EventObj_* event = EventGet(guidEvent)) event->interval = interval;
}

// The next automatic firing comes one full interval from now.
void VkeEventIntervalReset(uint32_t guidEvent) {
  // The refresh compares now - ts with the interval: with an interval of 5 and ts at 10, a reset
  // at 13 moves the next firing from 15 to 18.
  if (EventObj_* event = EventGet(guidEvent)) event->objHdrRec.ts = *VkiClockTsGameGet();
}

void VkeEventFireQtySet(uint32_t guidEvent, int32_t qty) {
  // With 3 subscriptions, 5 is stored as 3. Zero or less passes through and means one call per
  // subscription. The cap is the count at this moment; later subscriptions do not raise it.
  if (EventObj_* event = EventGet(guidEvent)) event->fireQty = qty < event->mbrQty ? qty : event->mbrQty;
}

void VkeEventPreScriptSet(uint32_t guidEvent, uint32_t guidScript) {
  if (EventObj_* event = EventGet(guidEvent))
    VkiWorldMbrRefGuidSet(&event->objHdrRec, event->guidPreScriptId, guidScript);
}

void VkeEventPostScriptSet(uint32_t guidEvent, uint32_t guidScript) {
  if (EventObj_* event = EventGet(guidEvent))
    VkiWorldMbrRefGuidSet(&event->objHdrRec, event->guidPostScriptId, guidScript);
}

void VkeEventMbrScriptSet(uint32_t guidEvent, uint32_t guidSubscriber, uint32_t guidScript) {
  if (EventGet(guidEvent) == nullptr) return;
  VkeObjHdrRec_* sub = VkiWorldMbrGet(guidSubscriber);
  if (sub == nullptr || sub->eventArr == nullptr) return;
  for (int32_t i = 0; i < sub->eventQty; ++i) {
    if (sub->eventArr[i].guidEvent == guidEvent) {
      // The index belongs to the subscriber's reference list, so sub is passed, not the event.
      // Only the first subscription to this event is handled.
      VkiWorldMbrRefGuidSet(sub, sub->eventArr[i].guidScriptId, guidScript);
      return;
    }
  }
}

void VkiEventModuleRegister() {
  // Signatures hold one letter per parameter, in order, with the result after '>'; they must match
  // the function's own types.
  VkiScriptCallInReg(VkeEventFire, "VkgEventFire", "g");
  VkiScriptCallInReg(VkeEventAutoFireEnable, "VkgEventAutoFireEnable", "g");
  VkiScriptCallInReg(VkeEventAutoFireDisable, "VkgEventAutoFireDisable", "g");
  VkiScriptCallInReg(VkeEventIntervalGet, "VkgEventIntervalGet", "g>f");
  VkiScriptCallInReg(VkeEventIntervalSet, "VkgEventIntervalSet", "gf");
  VkiScriptCallInReg(VkeEventIntervalReset, "VkgEventIntervalReset", "g");
  VkiScriptCallInReg(VkeEventFireQtySet, "VkgEventFireQtySet", "gi");
  VkiScriptCallInReg(VkeEventPreScriptSet, "VkgEventPreScriptSet", "gg");
  VkiScriptCallInReg(VkeEventPostScriptSet, "VkgEventPostScriptSet", "gg");
  VkiScriptCallInReg(VkeEventMbrScriptSet, "VkgEventMbrScriptSet", "ggg");
  VkiScriptCallInReg(VkeEventRefresh, "VkgEventRefresh", "");
}
