// Emitters over the renderer world, the script state and a game clock the tests set directly;
// members come from writer-made member streams.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/RpPTank/RpPTank.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Source/Camera/Camera.h"
#include "Source/Clock/ClockLocal.h"
#include "Source/Map/Map.h"
#include "Source/Num/Num.h"
#include "Source/Particle/Particle.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrParticle.h"

// Boots the renderer, world, script and particle modules for each test and shuts them down
// afterwards. A test usually starts from Emitter(), changes a few fields, loads the record with
// Load, then moves time with Step and reads the particles back from the emitter's tank. The game
// clock is a value written straight into the clock cache, so GameTimeSet and Step share it, and
// Step works relative to whatever was set last.
class ParticleFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kEmitter = 0x300;

  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    // A fatal failure here leaves SetUp before the modules boot; GoogleTest then skips the test
    // body but still runs TearDown.
    ASSERT_EQ(ShellBootRw(), 1);
    RtFsHostRootSet(VK_SOURCE_DIR "/Tests/Source/Particle");  // a disc with no member files
    VkiWorldModuleBoot();
    ClockTestBoot();
    VkiScriptShellBoot();
    VkiTransformModuleBoot();
    VkiRttiModuleBoot();
    VkiRenderStateModuleBoot();
    VkiMapModuleBoot();
    VkiCameraModuleBoot();
    VkiParticleModuleBoot();
    // A fixed seed makes the random draws repeat from run to run.
    VkiNumRandSeedSet(0, 1234);
    GameTimeSet(5000000);
    ASSERT_EQ(VkeShellShutdownCheck(), 0);  // the first step after a load sees a clock jump: no time passes
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    // Members are destroyed first, while the script state, world module and renderer they were
    // loaded under are still up.
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    VkiWorldModuleQuit();
    ShellScreenDestroy();
    ShellQuitRw();
    RtFsHostRootSet(nullptr);
  }

  // The reference list goes in ahead of the particle record, and is left out entirely when refs is
  // empty. A second emitter in the same test needs its own io.guid.
  static uint32_t Load(const MbrParticleIo& io, std::vector<uint32_t> refs = {}) {
    MbrMember m(VKE_MODULE_ID_PARTICLE);
    if (!refs.empty()) m.RefList(refs);
    MbrParticleRecord(m, io);
    return MemberBytesLoad(io.guid, m.Bytes());
  }
  static MbrParticleIo Emitter() {
    MbrParticleIo io;
    io.guid = kEmitter;
    return io;
  }
  // Frames are stacked downwards in one solid white texture, each 8 x 8: four frames make it 8
  // wide and 32 high.
  static uint32_t MapLoad(uint32_t guid, int32_t frames, int32_t fps) {
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    io.frames = frames;
    io.fps = fps;
    MbrMapRecord(map, io, MbrPiTexDictChunk({MbrPiTextureSolid("t", 8, 8 * frames, {255, 255, 255, 255})}));
    return MemberBytesLoad(guid, map.Bytes());
  }
  // The game clock the step reads, set outright (no frame refresh, no hitch clamp).
  static void GameTimeSet(int64_t usec) { clockObj.cache[CLOCK_CACHE_GAME].ts.usec = usec; }
  static int64_t GameTime() { return clockObj.cache[CLOCK_CACHE_GAME].ts.usec; }
  // Advances the game clock by usec and steps the emitter.
  static void Step(int64_t usec, uint32_t guid = kEmitter) {
    // The clock must move before the evolve call, which is what sees the usec as elapsed time.
    GameTimeSet(GameTime() + usec);
    VkeParticleEvolve(guid);
  }
  static ParticleObj_* P(uint32_t guid = kEmitter) { return ParticleGet(guid); }
  static RpAtomic* Tank(uint32_t guid = kEmitter) { return ParticleGet(guid)->rwAtomicPtr; }
  // The lock supplies a base pointer and a stride, and particle i lies at data + stride * i: with
  // a stride of 16, particle 3 starts 48 bytes in. T has to match the property's layout, and i is
  // not checked against Live(). A null data pointer gives null.
  template <typename T>
  static T* TankField(uint32_t property, int32_t i, uint32_t guid = kEmitter) {
    RpPTankLockStruct lock;
    RpPTankAtomicLock(Tank(guid), &lock, property, rpPTANKLOCKREAD);
    RpPTankAtomicUnlock(Tank(guid));
    if (lock.data == nullptr) return nullptr;
    return reinterpret_cast<T*>(lock.data + static_cast<size_t>(lock.stride) * static_cast<size_t>(i));
  }
  static int32_t Live(uint32_t guid = kEmitter) { return RpPTankAtomicGetActiveParticlesCount(Tank(guid)); }
};
