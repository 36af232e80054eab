// OS library stand-in: the current thread, suspend counts, and created threads over host threads.
#pragma once

#include <cstdint>

struct OSThreadHost;  // the stand-in's own record of a created thread's host thread
using OSThreadEntry = void* (*)(void* param);

// One per host thread, made on its first OSGetCurrentThread and valid while that thread lives;
// or, for a thread made by OSCreateThread, the caller's record.
struct OSThread {
  int32_t suspend = 0;  // the SDK's suspend count: the thread runs only while it is 0 or less
  int32_t priority = 16;
  OSThreadHost* host = nullptr;  // created threads only
};

OSThread* OSGetCurrentThread();
// Counts one suspension and returns the count before it. A thread suspending itself blocks until
// resumes bring the count back to 0; another thread's count only changes (a host thread cannot be
// stopped from outside), which is all the engine's sleeps need.
int32_t OSSuspendThread(OSThread* thread);
// Takes one suspension back (never below 0) and returns the count before it. The first resume of
// a created thread starts it.
int32_t OSResumeThread(OSThread* thread);
int32_t OSIsThreadSuspended(OSThread* thread);
int32_t OSGetThreadPriority(OSThread* thread);

// A suspended thread that will run entry(param) on a host thread of its own; the console stack
// (stackTop, stackSize) is not used, and priorities are reported, not scheduled. The record may be
// reused once the entry has returned: the stand-in never touches it after that, and a reuse first
// joins the old host thread. False when the host thread cannot be had.
//
// On the deterministic clock a created thread runs in turn with the thread that advances the time
// base: a resume, or a sleep's alarm falling due, runs it until it suspends itself again (its next
// sleep) or ends, and only then does the resumer go on. A stream thread then sees the same clock
// at the same points in every run. On the real clock created threads run freely.
bool OSCreateThread(OSThread* thread, OSThreadEntry entry, void* param, void* stackTop, uint32_t stackSize,
                    int32_t priority, uint16_t attr);
// ---- host side of the stand-in ----
// 1 when the calling thread was made by OSCreateThread and takes turns with the time base.
int32_t OSHostThreadIsTurnTaking();
// Created turn-taking threads started and not yet ended.
int32_t OSHostThreadTurnTakersLive();
// Joins the host thread of a created thread whose entry has returned (waits for the entry
// otherwise) and forgets it; the record is then as before its creation.
void OSHostThreadJoin(OSThread* thread);
