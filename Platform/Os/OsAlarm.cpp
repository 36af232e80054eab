// Host alarms: a timer thread started on first use, an armed list in deadline order.
#include "Platform/Os/OsAlarm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Never destroyed: the timer thread may still wait on them while the process exits.
std::mutex& gLock = *new std::mutex;
std::condition_variable& gChanged = *new std::condition_variable;
OSAlarm* gArmed = nullptr;  // earliest first
bool gTimerStarted = false;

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

// The handler runs unlocked, so it may arm alarms; the record is not read after it starts.
void TimerMain() {
  std::unique_lock<std::mutex> lock(gLock);
  for (;;) {
    OSAlarm* due = NextDue(lock);
    OSAlarmHandler handler = due->handler;
    lock.unlock();
    if (handler != nullptr) handler(due, nullptr);
    lock.lock();
  }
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
  std::lock_guard<std::mutex> lock(gLock);
  if (alarm->armed) Unlink(alarm);
  alarm->handler = handler;
  alarm->fire = NowTicks() + (ticks > 0 ? ticks : 0);
  Insert(alarm);
  TimerStart();
  gChanged.notify_all();
}

void OSCancelAlarm(OSAlarm* alarm) {
  if (alarm == nullptr) return;
  std::lock_guard<std::mutex> lock(gLock);
  if (alarm->armed) Unlink(alarm);
  gChanged.notify_all();
}
