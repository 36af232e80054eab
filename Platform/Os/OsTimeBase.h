// OS time-base stand-in: the host's deadline queue, which drives the "interrupts" that fall due
// as the time base moves (mixer frames, transfer completions).
#pragma once

#include <cstdint>

#include "Platform/Os/OsTime.h"

// ---- host side of the stand-in ----
// A periodic deadline: fn(ctx) runs once per period of the time base. The owner keeps the record.
struct OSHostDeadline {
  void (*fn)(void* ctx);
  void* ctx;
  OSTime period;  // ticks, > 0
  OSTime due;     // next run, in time-base ticks
  OSHostDeadline* next;
  int32_t armed;
};

// Arms (or re-arms) d to run every `period` ticks, the first one period from now.
void OSHostDeadlineArm(OSHostDeadline* d, OSTime period, void (*fn)(void*), void* ctx);
// The same with the first run at `due` (time-base ticks; one already past runs at the next tick);
// a period of 0 runs it once.
void OSHostDeadlineArmAt(OSHostDeadline* d, OSTime due, OSTime period, void (*fn)(void*), void* ctx);
void OSHostDeadlineCancel(OSHostDeadline* d);
// A hook run at every tick of the driver before the deadlines due at it (the transfer queue is
// served there); one slot per hook id, null clears.
enum OSHostTickHook_ { OS_HOST_TICK_ARQ = 0, OS_HOST_TICK_QTY };
void OSHostTickHookSet(OSHostTickHook_ id, void (*fn)());
// One tick: the hooks, then every deadline due at `now` in deadline order (a deadline that falls
// due several times runs several times). The deterministic clock ticks at each advance, on the
// advancing thread, so a run's output repeats exactly; with the real clock a 5-ms host thread
// ticks. At most kOSHostCatchUp ticks' worth of a deadline run in one tick: beyond that the
// deadline is moved on (a test or option that jumps the clock by hours mixes no hours of audio).
constexpr OSTime kOSHostCatchUp = OSMicrosecondsToTicks(10 * 1000 * 1000);
void OSHostTimeBaseTick(OSTime now);
// Moves every armed deadline to one period after `now` (the clock was set, not advanced).
void OSHostTimeBaseRebase(OSTime now);
// Starts the real clock's ticking thread (once; does nothing on the deterministic clock).
void OSHostTimeBaseThreadStart();
