// Events: members that call their pre script, their subscribers' scripts and their post script.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiEventModuleBoot();
void VkiEventModuleQuit();
void VkiEventModuleRegister();

// The automatic firing pass, once per running frame after the world refresh.
void VkiEventRefresh();
void VkeEventRefresh();
// Drop all of a member's subscriptions (the world calls it for every member it destroys).
void VkiEventMbrArrDestroy(VkeObjHdrRec_* hdr);

// Script-facing operations; each does nothing (or gives 0.0) for an event that is not loaded.
void VkeEventFire(uint32_t guidEvent);
void VkeEventAutoFireEnable(uint32_t guidEvent);
void VkeEventAutoFireDisable(uint32_t guidEvent);
float VkeEventIntervalGet(uint32_t guidEvent);
void VkeEventIntervalSet(uint32_t guidEvent, float interval);
void VkeEventIntervalReset(uint32_t guidEvent);
void VkeEventFireQtySet(uint32_t guidEvent, int32_t qty);
void VkeEventPreScriptSet(uint32_t guidEvent, uint32_t guidScript);
void VkeEventPostScriptSet(uint32_t guidEvent, uint32_t guidScript);
void VkeEventMbrScriptSet(uint32_t guidEvent, uint32_t guidSubscriber, uint32_t guidScript);

// Test hook: observes every VkeEventFire and VkiEventMbrArrDestroy (of a member with
// subscriptions) before it acts, so other modules' tests can check where these happen. Null
// removes it.
enum EventObservedCall_ { EVENT_OBSERVED_FIRE, EVENT_OBSERVED_MBR_ARR_DESTROY };
using EventObserverFn = void (*)(EventObservedCall_ call, uint32_t guid);
EventObserverFn EventObserverSet(EventObserverFn fn);
