// A started renderer with the shell's screen, a deterministic real clock, recorded draws and
// presents, and golden-image comparison of the presented frame.
#pragma once

#include <gtest/gtest.h>

#include "Tests/Support/GoldenPng.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/Host.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Os/OsTime.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPng.h"
#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"

class ShellScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellClear();
    shellSysResetFlag.store(0);
    HostOptionsGet().headless = true;    // presents go to the frame store, unpaced
    HostOptionsGet().frameStepUsec = 0;  // time moves only when a test says so
    VkiClockModuleBoot();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiEventModuleBoot();
    ASSERT_TRUE(RtCharsetOpen());
    ASSERT_EQ(ShellBootRw(), 1);
    VkeShellModeSet(SHELL_MODE_RUN);
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    EventObserverSet(nullptr);
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
    RtCharsetClose();
    RwHostFailClear();
    OSHostResetHookSet(nullptr);
    OSHostResetButtonHold(0);
    OSSetResetCallback(nullptr);
    ShellSysCardIdleChkSet(nullptr);
    shellSysResetFlag.store(0);
    HostOptionsGet().frameStepUsec = 33333;
    HostOptionsGet().screenshot.clear();
  }

  // Moves the real clock on and samples it, as the frame loop's clock refresh does.
  static void ClockStep(int64_t usec) {
    OSHostTimeAdvance(OSMicrosecondsToTicks(usec));
    VkeClockModuleRefresh();
  }

  // The 4-vertex strips (fade covers, map quads) drawn since the last call, in drawing order.
  using Quad = std::vector<RwDrawLogVertex>;
  static std::vector<Quad> Covers() {
    std::vector<Quad> covers;
    for (RwInt32 i = 0; i < RwHostDrawLogCount(); ++i) {
      const RwDrawLogEntry* e = RwHostDrawLogGet(i);
      if (e->primType == rwPRIMTYPETRISTRIP && e->numVertices == 4)
        covers.emplace_back(e->vertices, e->vertices + 4);
    }
    RwHostDrawLogClear();
    return covers;
  }

  // The presented frame against golden/<name>.png beside this file; VK_GOLDEN_UPDATE=1 rewrites it.
  static void ExpectGolden(const std::string& name) {
    RwInt32 w = 0, h = 0;
    const RwUInt8* frame = RwHostLastFrame(&w, &h);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(
        GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Shell/Screen/golden/" + name + ".png",
                       std::vector<RwUInt8>(frame, frame + size_t(w) * size_t(h) * 4), w, h));
  }
};
