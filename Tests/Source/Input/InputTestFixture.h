// The input module booted over the pad feed, with the stand-in's resets and motor commands
// recorded, on the deterministic clock.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Platform/Host/Host.h"
#include "Platform/Pad/Pad.h"
#include "Source/Input/Input.h"
#include "Source/Input/InputLocal.h"
#include "Tests/Source/Clock/ClockTestFixture.h"

class InputFixture : public ::testing::Test {
 public:
  void SetUp() override { Boot(); }
  void TearDown() override { Quit(); }

  static void Boot() {
    HostOptionsGet().headless = true;
    ClockTestBoot();
    PADHostFeedClear();
    resets.clear();
    motors.clear();
    PADHostObserverSet(&kObserver);
    VkiInputModuleBoot();
    motors.clear();  // the boot's own stop commands
  }
  static void Quit() {
    VkiInputModuleQuit();
    PADHostObserverSet(nullptr);
    PADHostFeedClear();
  }

  // A reading with every port unplugged but `port`, which reads `st`.
  static PADStatus* Reading(int port, PADStatus st) {
    static PADStatus r[PAD_MAX_CONTROLLERS];
    for (PADStatus& p : r) p = PADStatus{0, 0, 0, 0, 0, 0, 0, 0, 0, PAD_ERR_NO_CONTROLLER};
    r[port] = st;
    return r;
  }
  static PADStatus Pad(uint16_t button, int8_t x = 0, int8_t y = 0, int8_t sx = 0, int8_t sy = 0) {
    return PADStatus{button, x, y, sx, sy, 0, 0, 0, 0, PAD_ERR_NONE};
  }
  static PADStatus Err(int8_t err) { return PADStatus{0, 0, 0, 0, 0, 0, 0, 0, 0, err}; }

  // One sampling of the given reading, then the module refresh: one frame.
  static void Frame(int port, PADStatus st) {
    PADHostFeedPush(Reading(port, st));
    PADHostSample();
    VkeInputRefresh();
  }

  static void* Dev(int port) { return VkeInputDevIdGet("pad", port); }
  static void* Ctrl(int port, const char* name) { return VkeInputDevCtrlIdGet(Dev(port), name); }
  static float Cur(int port, const char* name) {
    return VkeInputDevCtrlValCurGet(Dev(port), Ctrl(port, name));
  }
  static float Chg(int port, const char* name) {
    return VkeInputDevCtrlValChgGet(Dev(port), Ctrl(port, name));
  }

  static inline std::vector<uint32_t> resets;
  static inline std::vector<std::pair<int32_t, uint32_t>> motors;
  static constexpr PadHostObserver kObserver = {
      [](uint32_t mask) { resets.push_back(mask); },
      [](int32_t port, uint32_t command) { motors.emplace_back(port, command); },
  };
};
