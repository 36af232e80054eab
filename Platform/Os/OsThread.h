// OS library stand-in: the current thread and suspend counts over host threads.
#pragma once

#include <cstdint>

// One per host thread, made on its first OSGetCurrentThread and valid while that thread lives.
struct OSThread {
  int32_t suspend;  // the SDK's suspend count: the thread runs only while it is 0 or less
};

OSThread* OSGetCurrentThread();
// Counts one suspension and returns the count before it. A thread suspending itself blocks until
// resumes bring the count back to 0; another thread's count only changes (a host thread cannot be
// stopped from outside), which is all the engine's sleeps need.
int32_t OSSuspendThread(OSThread* thread);
// Takes one suspension back (never below 0) and returns the count before it.
int32_t OSResumeThread(OSThread* thread);
int32_t OSIsThreadSuspended(OSThread* thread);
