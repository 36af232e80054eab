// A clock booted on the deterministic time base at a fixed local time, with a settable frame source.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsTime.h"
#include "Source/Clock/ClockLocal.h"

// Boots the clock at 2026-01-31 23:59:59.500 local time, a Saturday: one second before a month end.
inline void ClockTestBoot() {
  OSCalendarTime td{};
  td.year = 2026, td.mon = 0, td.mday = 31, td.hour = 23, td.min = 59, td.sec = 59, td.msec = 500;
  HostOptionsGet().realClock = false;
  HostOptionsGet().frameStepUsec = 33333;
  OSHostTimeSet(OSHostCalendarToTicks(td));
  VkiClockModuleBoot();
}

class ClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClockTestBoot();
    fakeFrame = 0;
    fakeCalls = 0;
  }
  void TearDown() override { VkiClockFrameTimeGetCallbackSet(nullptr); }

  // One presented frame of usec on the time base, then the refresh.
  static void Frame(int64_t usec) {
    OSHostTimeAdvance(OSMicrosecondsToTicks(usec));
    VkiClockModuleRefresh();
  }
  static int64_t GameTs() { return clockObj.cache[CLOCK_CACHE_GAME].ts.usec; }

  // A frame source whose answer the test sets and whose calls it counts.
  static inline uint32_t fakeFrame = 0;
  static inline int fakeCalls = 0;
  static uint32_t FakeFrameTime() {
    ++fakeCalls;
    return fakeFrame;
  }
};
