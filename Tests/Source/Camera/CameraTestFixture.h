// Cameras and lights over the real shell screen (640 x 480), the renderer world and the clock on
// the deterministic time base; members come from writer-made member streams.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/RtCharset/RtCharset.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Camera/Camera.h"
#include "Source/Camera/CameraLocal.h"
#include "Source/Clock/Clock.h"
#include "Source/Console/Console.h"
#include "Source/Event/Event.h"
#include "Source/Light/Light.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Lua/lua.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/GoldenPng.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    ASSERT_TRUE(RtCharsetOpen());                           // consoles draw with it
    RtFsHostRootSet(VK_SOURCE_DIR "/Tests/Source/Camera");  // a disc with no member files
    VkiWorldModuleBoot();
    ASSERT_NE(VkiWorldRwPtrGet(), nullptr);
    ClockTestBoot();
    clockSysRec.timestep = 33333;  // as if warmed up at 30 frames a second: no hitch clamp to 0
    VkiScriptShellBoot();
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiRenderStateModuleBoot();
    VkiMapModuleBoot();
    VkiEventModuleBoot();
    VkiConsoleModuleBoot();
    VkiCameraModuleBoot();
    VkiLightModuleBoot();
    RwHostDrawLogClear();
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    VkiWorldModuleQuit();
    RtCharsetClose();
    ShellScreenDestroy();
    ShellQuitRw();
    RtFsHostRootSet(nullptr);
  }

  // A camera member with the given reference list.
  static uint32_t CameraLoad(const MbrCameraIo& io, std::vector<uint32_t> refs = {}) {
    MbrMember m(VKE_MODULE_ID_CAMERA);
    if (!refs.empty()) m.RefList(refs);
    MbrCameraRecord(m, io);
    return MemberBytesLoad(io.guid, m.Bytes());
  }
  static MbrCameraIo ScreenCamera(uint32_t guid, int32_t config) {
    MbrCameraIo io;
    io.guid = guid;
    io.viewConfig = config;
    return io;
  }
  // Game time in frames of at most 1/30 s (a longer frame would be clamped as a hitch).
  static void Tick(int64_t usec) {
    while (usec > 0) {
      int64_t step = usec < 33333 ? usec : 33333;
      OSHostTimeAdvance(OSMicrosecondsToTicks(step));
      VkiClockModuleRefresh();
      usec -= step;
    }
  }
  static RwCamera* Rw(uint32_t guid) { return CameraGet(guid)->rwCameraPtr; }
  static RwRect SubRect(uint32_t guid) {
    const RwRaster* r = RwCameraGetRaster(Rw(guid));
    return {RwRasterGetOffsetX(r), RwRasterGetOffsetY(r), RwRasterGetWidth(r), RwRasterGetHeight(r)};
  }
};
