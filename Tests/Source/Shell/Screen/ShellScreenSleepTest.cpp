// Thread sleep over the alarm and thread stand-ins: it lasts at least the time asked, also when
// the alarm fires before the sleeper has suspended itself, and the ticks are 64-bit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Platform/Os/OsThread.h"
#include "Platform/Os/OsTime.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(ShellSleepTest, TicksAreComputedIn64Bits) {
  EXPECT_EQ(ShellSysSleepTicks(1), OS_TICKS_PER_USEC);
  EXPECT_EQ(ShellSysSleepTicks(0xFFFFFFFFu), int64_t{0xFFFFFFFF} * OS_TICKS_PER_USEC);
}

TEST(ShellSleepTest, ASleepLastsAtLeastItsDuration) {
  for (uint32_t usec : {1000u, 5000u, 20000u}) {
    auto start = Clock::now();
    VkiShellSysThreadSleep(usec);
    auto slept = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    EXPECT_GE(slept, int64_t{usec});
    EXPECT_EQ(OSIsThreadSuspended(OSGetCurrentThread()), 0);
  }
}

// A zero sleep's alarm is due at once and often fires before the suspend; the handler then arms
// itself again until the sleeper is suspended.
TEST(ShellSleepTest, AnAlarmDueBeforeTheSuspendStillWakesTheSleeper) {
  for (int i = 0; i < 200; ++i) VkiShellSysThreadSleep(0);
  SUCCEED();
}

TEST(ShellSleepTest, SleepersOnSeveralThreadsAllWake) {
  std::atomic<int> woken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&woken, t] {
      for (int i = 0; i < 20; ++i) VkiShellSysThreadSleep(static_cast<uint32_t>(100 * t));
      ++woken;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(woken.load(), 4);
}

TEST(ShellSleepTest, SuspendCountsFollowTheSdk) {
  OSThread* self = OSGetCurrentThread();
  OSThread other{0};
  EXPECT_EQ(OSSuspendThread(&other), 0);
  EXPECT_EQ(OSSuspendThread(&other), 1);
  EXPECT_EQ(OSIsThreadSuspended(&other), 1);
  EXPECT_EQ(OSResumeThread(&other), 2);
  EXPECT_EQ(OSResumeThread(&other), 1);
  EXPECT_EQ(OSResumeThread(&other), 0);  // never below 0
  EXPECT_EQ(OSIsThreadSuspended(&other), 0);
  EXPECT_EQ(OSIsThreadSuspended(self), 0);
}

}  // namespace
