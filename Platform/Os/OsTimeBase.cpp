// The host's deadline queue: armed deadlines in due order, tick hooks, the real-clock thread.
#include "Platform/Os/OsTimeBase.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "Platform/Host/Host.h"

namespace {

// Guards the list only: handlers run unlocked (they take the interrupt lock themselves, and a
// main thread holding that lock may arm a deadline).
std::mutex& gQueueLock = *new std::mutex;
OSHostDeadline* gArmed = nullptr;  // earliest first
void (*gTickHooks[OS_HOST_TICK_QTY])() = {};
bool gThreadStarted = false;

void Unlink(OSHostDeadline* d) {
  for (OSHostDeadline** p = &gArmed; *p != nullptr; p = &(*p)->next) {
    if (*p == d) {
      *p = d->next;
      break;
    }
  }
  d->next = nullptr;
  d->armed = 0;
}

void Insert(OSHostDeadline* d) {
  OSHostDeadline** p = &gArmed;
  while (*p != nullptr && (*p)->due <= d->due) p = &(*p)->next;
  d->next = *p;
  *p = d;
  d->armed = 1;
}

// The first deadline due at `now`, moved on by its period; null when none is due.
OSHostDeadline* TakeDue(OSTime now, void (**fn)(void*), void** ctx) {
  std::lock_guard<std::mutex> lock(gQueueLock);
  OSHostDeadline* d = gArmed;
  if (d == nullptr || d->due > now) return nullptr;
  Unlink(d);
  *fn = d->fn;
  *ctx = d->ctx;
  if (d->period <= 0) return d;  // one-shot: not armed any more
  d->due += d->period;
  if (now - d->due > kOSHostCatchUp) d->due = now - kOSHostCatchUp;
  Insert(d);
  return d;
}

void ThreadMain() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    OSHostTimeBaseTick(OSGetTime());
  }
}

}  // namespace

void OSHostDeadlineArm(OSHostDeadline* d, OSTime period, void (*fn)(void*), void* ctx) {
  if (d == nullptr || period <= 0) return;
  std::lock_guard<std::mutex> lock(gQueueLock);
  if (d->armed) Unlink(d);
  d->fn = fn;
  d->ctx = ctx;
  d->period = period;
  d->due = OSGetTime() + period;
  Insert(d);
}

void OSHostDeadlineArmAt(OSHostDeadline* d, OSTime due, OSTime period, void (*fn)(void*), void* ctx) {
  if (d == nullptr || period < 0) return;
  std::lock_guard<std::mutex> lock(gQueueLock);
  if (d->armed) Unlink(d);
  d->fn = fn;
  d->ctx = ctx;
  d->period = period;
  d->due = due;
  Insert(d);
}

void OSHostDeadlineCancel(OSHostDeadline* d) {
  if (d == nullptr) return;
  std::lock_guard<std::mutex> lock(gQueueLock);
  if (d->armed) Unlink(d);
}

void OSHostTickHookSet(OSHostTickHook_ id, void (*fn)()) {
  std::lock_guard<std::mutex> lock(gQueueLock);
  if (id >= 0 && id < OS_HOST_TICK_QTY) gTickHooks[id] = fn;
}

void OSHostTimeBaseTick(OSTime now) {
  void (*hooks[OS_HOST_TICK_QTY])();
  {
    std::lock_guard<std::mutex> lock(gQueueLock);
    for (int i = 0; i < OS_HOST_TICK_QTY; ++i) hooks[i] = gTickHooks[i];
  }
  for (auto* hook : hooks) {
    if (hook != nullptr) hook();
  }
  void (*fn)(void*) = nullptr;
  void* ctx = nullptr;
  while (TakeDue(now, &fn, &ctx) != nullptr) {
    if (fn != nullptr) fn(ctx);
  }
}

void OSHostTimeBaseRebase(OSTime now) {
  std::lock_guard<std::mutex> lock(gQueueLock);
  OSHostDeadline* list = gArmed;
  gArmed = nullptr;
  while (list != nullptr) {
    OSHostDeadline* d = list;
    list = d->next;
    if (d->period > 0) d->due = now + d->period;
    Insert(d);
  }
}

void OSHostTimeBaseThreadStart() {
  if (!HostOptionsGet().realClock) return;
  std::lock_guard<std::mutex> lock(gQueueLock);
  if (gThreadStarted) return;
  gThreadStarted = true;
  std::thread(ThreadMain).detach();
}
