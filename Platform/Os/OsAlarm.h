// OS library stand-in: one-shot alarms whose handlers run on a host timer thread, and periodic
// alarms that follow the time base.
#pragma once

#include <cstdint>

#include "Platform/Os/OsTime.h"
#include "Platform/Os/OsTimeBase.h"

struct OSContext;  // the interrupted context; the host passes none
struct OSAlarm;
using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);

// The caller owns the record (often on its stack) and zeroes it, or calls OSCreateAlarm, first.
struct OSAlarm {
  OSAlarmHandler handler;
  OSTime fire;    // host steady-clock deadline, in timer ticks
  OSAlarm* next;  // the timer's armed list
  int32_t armed;
  OSTime period;            // periodic alarms: ticks between fires; 0 for a one-shot alarm
  int32_t live;             // periodic alarms: 1 from the arming until a cancel
  OSHostDeadline deadline;  // periodic alarms on the deterministic clock: their deadline
};

void OSCreateAlarm(OSAlarm* alarm);
// Arms the alarm to run handler once, ticks of the timer clock from now (measured by the host's
// steady clock, so a sleep ends even while the deterministic time base stands still). Arming an
// armed alarm moves it. The handler may arm it again; once the handler runs, the timer no longer
// touches the record, so the handler may let its owner release it.
// On the deterministic clock, the alarms of threads that take turns with the time base (see
// OSCreateThread) are deadlines of the time base instead, run on the thread advancing it.
void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler);
// Arms the alarm to run handler every `period` ticks (a period below 1 arms nothing). The first
// fire is at `start` when that lies ahead, otherwise at the first start + k x period after now:
// armed with start = now, it first fires one period later. Periodic handlers run under the
// interrupt lock. On the deterministic clock the fires are deadlines of the time base, so they
// interleave with mixer frames in deadline order as the clock advances; on the real clock the
// timer thread runs them.
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
// Disarms the alarm, also from inside its own handler. A periodic alarm never fires after this
// returns: a fire about to start is withdrawn, and one running on another thread is waited for
// (unless the caller holds the interrupt lock, which the running handler then cannot hold). A
// one-shot handler already running is not waited for.
void OSCancelAlarm(OSAlarm* alarm);
// ---- host side of the stand-in ----
// On the deterministic clock, a sleep of a thread that does not take turns (the main thread) while
// created threads do advances the time base by its length in place of waiting, so those threads
// run as the clock moves; returns whether it did.
bool OSHostSleepAdvance(OSTime ticks);
