// The time base's deadline queue on the deterministic clock, and the interrupt lock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsTimeBase.h"

namespace {

std::string gOrder;
void Mark(void* ctx) {
  gOrder += *static_cast<const char*>(ctx);
}
void TickMark() {
  gOrder += 't';
}

constexpr OSTime kFrame = OSMicrosecondsToTicks(5000);

TEST(OsTimeBaseTest, AdvancesRunWhatFellDueAfterTheTickHook) {
  OSHostTimeSet(0);
  gOrder.clear();
  OSHostDeadline a{}, b{};
  static const char kA = 'a', kB = 'b';
  OSHostDeadlineArm(&a, kFrame, Mark, const_cast<char*>(&kA));
  OSHostDeadlineArm(&b, 3 * kFrame, Mark, const_cast<char*>(&kB));
  OSHostTickHookSet(OS_HOST_TICK_ARQ, TickMark);
  OSHostTimeAdvance(OSMicrosecondsToTicks(4999));
  EXPECT_EQ(gOrder, "t");
  OSHostTimeAdvance(OSMicrosecondsToTicks(1));
  EXPECT_EQ(gOrder, "tta");
  // 33333 µs: six more frames of a (due at 10, 15, ... 35 ms) and b at 15 and 30 ms, in time
  // order; at equal times the one armed first runs first.
  OSHostTimeAdvance(OSMicrosecondsToTicks(33333));
  EXPECT_EQ(gOrder, "ttatabaaabaa");
  OSHostTickHookSet(OS_HOST_TICK_ARQ, nullptr);
  OSHostDeadlineCancel(&a);
  OSHostDeadlineCancel(&b);
  OSHostTimeAdvance(OSMicrosecondsToTicks(100000));
  EXPECT_EQ(gOrder, "ttatabaaabaa");
}

int gRuns = 0;
void Count(void*) {
  ++gRuns;
}

TEST(OsTimeBaseTest, SettingTheClockRebasesAndJumpsCatchUpAtMostTenSeconds) {
  OSHostTimeSet(0);
  OSHostDeadline d{};
  OSHostDeadlineArm(&d, kFrame, Count, nullptr);
  gRuns = 0;
  OSHostTimeSet(OSMicrosecondsToTicks(3600LL * 1000000));  // an hour later, set: nothing due
  EXPECT_EQ(gRuns, 0);
  OSHostTimeAdvance(kFrame);
  EXPECT_EQ(gRuns, 1);
  gRuns = 0;
  OSHostTimeAdvance(OSMicrosecondsToTicks(3600LL * 1000000));  // an hour at once
  EXPECT_LE(gRuns, 2002);
  EXPECT_GE(gRuns, 2000);
  gRuns = 0;
  OSHostTimeAdvance(kFrame);
  EXPECT_EQ(gRuns, 1);
  OSHostDeadlineCancel(&d);
}

TEST(OsInterruptTest, TheLockIsRecursivePerThreadAndExcludesOthers) {
  EXPECT_FALSE(OSHostInterruptsDisabled());
  BOOL outer = OSDisableInterrupts();
  BOOL inner = OSDisableInterrupts();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  std::atomic<bool> got{false};
  std::thread other([&] {
    OSHostInterruptScope masked;
    got = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  OSRestoreInterrupts(inner);
  EXPECT_TRUE(OSHostInterruptsDisabled());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  OSRestoreInterrupts(outer);
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_FALSE(OSHostInterruptsDisabled());
}

}  // namespace
