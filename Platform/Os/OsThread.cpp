// Suspend counts of host threads, and created threads that take turns with the time base.
#include "Platform/Os/OsThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Host/Host.h"

struct OSThreadHost {
  std::thread host;
  OSThreadEntry entry = nullptr;
  void* param = nullptr;
  bool started = false;
  bool running = false;  // holds the turn (turn-taking threads)
  bool ended = false;
  bool turns = false;  // takes turns with the time base
};

namespace {

// Global, not per thread: a resumer may still hold the lock while the thread it woke runs off and
// ends, so nothing of the woken thread's may be needed after the wake-up. Never destroyed: a
// suspended thread may still wait on them while the process exits.
std::mutex& gLock = *new std::mutex;
std::condition_variable& gWake = *new std::condition_variable;
thread_local OSThread tSelf{};
thread_local OSThread* tCurrent = nullptr;  // a created thread's record
int32_t gTurnTakersLive = 0;                // under gLock

OSThread* Self() {
  return tCurrent != nullptr ? tCurrent : &tSelf;
}

// Waits, with the lock held, until a turn-taking thread gave its turn back or ended.
void TurnWait(std::unique_lock<std::mutex>& lock, OSThreadHost* h) {
  gWake.wait(lock, [h] { return !h->running || h->ended; });
}

void HostMain(OSThread* thread, OSThreadHost* h) {
  tCurrent = thread;
  {
    std::unique_lock<std::mutex> lock(gLock);
    gWake.wait(lock, [thread] { return thread->suspend <= 0; });
  }
  h->entry(h->param);
  std::lock_guard<std::mutex> lock(gLock);
  h->ended = true;
  h->running = false;
  if (h->turns) --gTurnTakersLive;
  gWake.notify_all();
}

}  // namespace

OSThread* OSGetCurrentThread() {
  return Self();
}

int32_t OSSuspendThread(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::unique_lock<std::mutex> lock(gLock);
  int32_t before = thread->suspend++;
  if (thread == Self()) {
    if (thread->host != nullptr) {
      thread->host->running = false;  // the turn goes back to whoever resumed it
      gWake.notify_all();
    }
    gWake.wait(lock, [thread] { return thread->suspend <= 0; });
  }
  return before;
}

int32_t OSResumeThread(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::unique_lock<std::mutex> lock(gLock);
  int32_t before = thread->suspend;
  if (thread->suspend > 0 && --thread->suspend == 0) {
    OSThreadHost* h = thread->host;
    if (h != nullptr && !h->ended) {
      h->running = true;
      if (!h->started) {
        h->started = true;
        if (h->turns) ++gTurnTakersLive;
        h->host = std::thread(HostMain, thread, h);
      }
    }
    gWake.notify_all();
    if (h != nullptr && h->turns && thread != Self()) TurnWait(lock, h);
  }
  return before;
}

int32_t OSIsThreadSuspended(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::lock_guard<std::mutex> lock(gLock);
  return thread->suspend > 0 ? 1 : 0;
}

int32_t OSGetThreadPriority(OSThread* thread) {
  return thread != nullptr ? thread->priority : 0;
}

bool OSCreateThread(OSThread* thread, OSThreadEntry entry, void* param, void*, uint32_t, int32_t priority,
                    uint16_t) {
  if (thread == nullptr || entry == nullptr) return false;
  OSHostThreadJoin(thread);
  auto* h = new (std::nothrow) OSThreadHost;
  if (h == nullptr) return false;
  h->entry = entry;
  h->param = param;
  h->turns = !HostOptionsGet().realClock;
  std::lock_guard<std::mutex> lock(gLock);
  thread->suspend = 1;
  thread->priority = priority;
  thread->host = h;
  return true;
}

int32_t OSHostThreadTurnTakersLive() {
  std::lock_guard<std::mutex> lock(gLock);
  return gTurnTakersLive;
}

int32_t OSHostThreadIsTurnTaking() {
  return tCurrent != nullptr && tCurrent->host != nullptr && tCurrent->host->turns ? 1 : 0;
}

void OSHostThreadJoin(OSThread* thread) {
  if (thread == nullptr || thread->host == nullptr) return;
  OSThreadHost* h = thread->host;
  if (h->host.joinable()) h->host.join();
  delete h;
  thread->host = nullptr;
  thread->suspend = 0;
}
