// Host alarms: a timer thread started on first use, an armed list in deadline order; periodic
// alarms on the deterministic clock are deadlines of the time base instead.
#include "Platform/Os/OsAlarm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsThread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Never destroyed: the timer thread may still wait on them while the process exits.
std::mutex& gLock = *new std::mutex;
std::condition_variable& gChanged = *new std::condition_variable;
OSAlarm* gArmed = nullptr;  // earliest first
bool gTimerStarted = false;
// The periodic alarm the timer thread is about to run (gFiringRunning 0) or runs (1), so a cancel
// can withdraw the fire or wait for it; the timer thread compares the pointer only.
OSAlarm* gFiring = nullptr;
int32_t gFiringRunning = 0;
std::thread::id gTimerId;

OSTime NowTicks() {
  auto usec = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
  return OSMicrosecondsToTicks(usec);
}

void Unlink(OSAlarm* alarm) {
  for (OSAlarm** p = &gArmed; *p != nullptr; p = &(*p)->next) {
    if (*p == alarm) {
      *p = alarm->next;
      break;
    }
  }
  alarm->next = nullptr;
  alarm->armed = 0;
}

void Insert(OSAlarm* alarm) {
  OSAlarm** p = &gArmed;
  while (*p != nullptr && (*p)->fire <= alarm->fire) p = &(*p)->next;
  alarm->next = *p;
  *p = alarm;
  alarm->armed = 1;
}

// Takes the first due alarm off the list, waiting as long as none is due.
OSAlarm* NextDue(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (gArmed == nullptr) {
      gChanged.wait(lock);
      continue;
    }
    OSTime wait = gArmed->fire - NowTicks();
    if (wait <= 0) break;
    gChanged.wait_for(lock, std::chrono::microseconds(OSTicksToMicroseconds(wait) + 1));
  }
  OSAlarm* due = gArmed;
  Unlink(due);
  return due;
}

// A periodic alarm's fire: the interrupt lock is taken before the list lock, as a cancel takes
// them, and the fire goes ahead only if no cancel withdrew it meanwhile.
void PeriodicFire(std::unique_lock<std::mutex>& lock, OSAlarm* due, OSAlarmHandler handler) {
  due->fire += due->period;
  Insert(due);
  gFiring = due;
  gFiringRunning = 0;
  lock.unlock();
  OSHostInterruptScope masked;
  lock.lock();
  if (gFiring != due) return;
  gFiringRunning = 1;
  lock.unlock();
  if (handler != nullptr) handler(due, nullptr);
  lock.lock();
  gFiring = nullptr;
  gFiringRunning = 0;
  gChanged.notify_all();
}

// A one-shot handler runs unlocked, so it may arm alarms; the record is not read after it starts.
void TimerMain() {
  std::unique_lock<std::mutex> lock(gLock);
  gTimerId = std::this_thread::get_id();
  for (;;) {
    OSAlarm* due = NextDue(lock);
    OSAlarmHandler handler = due->handler;
    if (due->period > 0) {
      PeriodicFire(lock, due, handler);
      continue;
    }
    lock.unlock();
    if (handler != nullptr) handler(due, nullptr);
    lock.lock();
  }
}

// A one-shot alarm of a turn-taking thread on the deterministic clock: unlocked, like the timer's.
void OneShotFire(void* ctx) {
  auto* alarm = static_cast<OSAlarm*>(ctx);
  OSAlarmHandler handler = alarm->handler;
  alarm->live = 0;
  if (handler != nullptr) handler(alarm, nullptr);
}

// A periodic alarm's deadline on the deterministic clock, run by the thread advancing the clock.
void DeadlineFire(void* ctx) {
  auto* alarm = static_cast<OSAlarm*>(ctx);
  OSHostInterruptScope masked;
  if (alarm->live && alarm->handler != nullptr) alarm->handler(alarm, nullptr);
}

void TimerStart() {
  if (gTimerStarted) return;
  gTimerStarted = true;
  std::thread(TimerMain).detach();
}

}  // namespace

void OSCreateAlarm(OSAlarm* alarm) {
  if (alarm != nullptr) *alarm = OSAlarm{};
}

void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler) {
  if (alarm == nullptr) return;
  if (!HostOptionsGet().realClock && OSHostThreadIsTurnTaking()) {
    alarm->handler = handler;
    alarm->period = 0;
    alarm->live = 1;
    OSHostDeadlineArmAt(&alarm->deadline, OSGetTime() + (ticks > 0 ? ticks : 0), 0, OneShotFire, alarm);
    return;
  }
  std::lock_guard<std::mutex> lock(gLock);
  if (alarm->armed) Unlink(alarm);
  alarm->handler = handler;
  alarm->fire = NowTicks() + (ticks > 0 ? ticks : 0);
  Insert(alarm);
  TimerStart();
  gChanged.notify_all();
}

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
  if (alarm == nullptr || period <= 0) return;
  OSCancelAlarm(alarm);
  OSTime now = OSGetTime();
  OSTime first = start > now ? start : start + ((now - start) / period + 1) * period;
  OSHostInterruptScope masked;
  alarm->handler = handler;
  alarm->period = period;
  alarm->live = 1;
  if (!HostOptionsGet().realClock) {
    OSHostDeadlineArmAt(&alarm->deadline, first, period, DeadlineFire, alarm);
    return;
  }
  // The timer thread measures the host's steady clock: the same distance ahead of it.
  std::lock_guard<std::mutex> lock(gLock);
  alarm->fire = NowTicks() + (first - now);
  Insert(alarm);
  TimerStart();
  gChanged.notify_all();
}

void OSCancelAlarm(OSAlarm* alarm) {
  if (alarm == nullptr) return;
  bool periodic = alarm->period > 0;
  if (!periodic && alarm->live) {
    alarm->live = 0;
    OSHostDeadlineCancel(&alarm->deadline);
  }
  if (periodic) {
    OSHostInterruptScope masked;
    alarm->live = 0;
    OSHostDeadlineCancel(&alarm->deadline);
  }
  std::unique_lock<std::mutex> lock(gLock);
  if (alarm->armed) Unlink(alarm);
  if (periodic && gFiring == alarm) {
    if (gFiringRunning == 0) {
      gFiring = nullptr;  // withdrawn before it started
    } else if (std::this_thread::get_id() != gTimerId && !OSHostInterruptsDisabled()) {
      gChanged.wait(lock, [alarm] { return gFiring != alarm; });
    }
  }
  gChanged.notify_all();
}

bool OSHostSleepAdvance(OSTime ticks) {
  if (HostOptionsGet().realClock || OSHostThreadIsTurnTaking() || OSHostThreadTurnTakersLive() == 0)
    return false;
  OSHostTimeAdvance(ticks > 0 ? ticks : 0);
  return true;
}
