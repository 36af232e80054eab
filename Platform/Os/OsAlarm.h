// OS library stand-in: one-shot alarms whose handlers run on a host timer thread.
#pragma once

#include <cstdint>

#include "Platform/Os/OsTime.h"

struct OSContext;  // the interrupted context; the host passes none
struct OSAlarm;
using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);

// The caller owns the record (often on its stack) and zeroes it, or calls OSCreateAlarm, first.
struct OSAlarm {
  OSAlarmHandler handler;
  OSTime fire;    // host steady-clock deadline, in timer ticks
  OSAlarm* next;  // the timer's armed list
  int32_t armed;
};

void OSCreateAlarm(OSAlarm* alarm);
// Arms the alarm to run handler once, ticks of the timer clock from now (measured by the host's
// steady clock, so a sleep ends even while the deterministic time base stands still). Arming an
// armed alarm moves it. The handler may arm it again; once the handler runs, the timer no longer
// touches the record, so the handler may let its owner release it.
void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler);
// Disarms the alarm; a handler already running is not waited for.
void OSCancelAlarm(OSAlarm* alarm);
