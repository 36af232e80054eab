// Suspend counts of host threads: one lock and one wake-up for every thread.
#include "Platform/Os/OsThread.h"

#include <condition_variable>
#include <mutex>

namespace {

// Global, not per thread: a resumer may still hold the lock while the thread it woke runs off and
// ends, so nothing of the woken thread's may be needed after the wake-up. Never destroyed: a
// suspended thread may still wait on them while the process exits.
std::mutex& gLock = *new std::mutex;
std::condition_variable& gWake = *new std::condition_variable;
thread_local OSThread tSelf{0};

}  // namespace

OSThread* OSGetCurrentThread() {
  return &tSelf;
}

int32_t OSSuspendThread(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::unique_lock<std::mutex> lock(gLock);
  int32_t before = thread->suspend++;
  if (thread == &tSelf) gWake.wait(lock, [thread] { return thread->suspend <= 0; });
  return before;
}

int32_t OSResumeThread(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::lock_guard<std::mutex> lock(gLock);
  int32_t before = thread->suspend;
  if (thread->suspend > 0 && --thread->suspend == 0) gWake.notify_all();
  return before;
}

int32_t OSIsThreadSuspended(OSThread* thread) {
  if (thread == nullptr) return 0;
  std::lock_guard<std::mutex> lock(gLock);
  return thread->suspend > 0 ? 1 : 0;
}
