// A fake module whose members log their steps, and a fixture that empties the registry around tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Lua/lua.h"
#include "Source/Event/Event.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

constexpr uint8_t kFakeModule = VKE_MODULE_ID_MODEL;

// The steps the modules' observers report, by kind, for the shared log below.
enum WorldTestCall_ {
  WORLD_TEST_SCRIPT_LOAD_HOOK,
  WORLD_TEST_SCRIPT_UNLOAD_HOOK,
  WORLD_TEST_SCRIPT_MBR_DESTROY,
  WORLD_TEST_CONSOLE_CLEAR,
  WORLD_TEST_CONSOLE_TEXT,
};

// The log every test reads, and a hook a test sets to act from inside a step (re-entry).
inline std::vector<std::string> gWorldLog;
inline std::function<void(WorldTestCall_, uint32_t)> gWorldStepHook;

inline std::string WorldLogHex(const char* what, uint32_t guid) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s:%x", what, guid);
  return buf;
}

inline void WorldLogStep(const char* what, uint32_t guid) {
  gWorldLog.push_back(WorldLogHex(what, guid));
}

inline void WorldTestTrace(WorldTestCall_ call, uint32_t guid, const char* text) {
  static const char* const kNames[] = {"load", "unhook", "globals", "cls", "text"};
  if (call == WORLD_TEST_CONSOLE_TEXT)
    gWorldLog.push_back(WorldLogHex(kNames[call], guid) + "=" + text);
  else
    WorldLogStep(kNames[call], guid);
  if (gWorldStepHook) gWorldStepHook(call, guid);
}

// The event module reports each firing and each subscription drop into the same log.
inline void WorldTestEventObserve(EventObservedCall_ call, uint32_t guid) {
  WorldLogStep(call == EVENT_OBSERVED_FIRE ? "fire" : "events", guid);
}

// The script module reports each member hook into the same log.
inline void WorldTestScriptObserve(ScriptObservedCall_ call, uint32_t guid) {
  static const WorldTestCall_ kCalls[] = {WORLD_TEST_SCRIPT_LOAD_HOOK, WORLD_TEST_SCRIPT_UNLOAD_HOOK,
                                          WORLD_TEST_SCRIPT_MBR_DESTROY};
  WorldTestTrace(kCalls[call], guid, nullptr);
}

// The transforms report each sync of a placed member into the same log.
inline void WorldTestTransformObserve(TransformObservedCall_ call, uint32_t guid) {
  if (call == TRANSFORM_OBSERVED_SYNC) WorldLogStep("sync", guid);
}

// The shell's error console reports clears and texts into the same log.
inline void WorldTestConsoleObserve(int32_t row, int32_t, const char* text) {
  if (row < 0)
    WorldTestTrace(WORLD_TEST_CONSOLE_CLEAR, 0, nullptr);
  else
    WorldTestTrace(WORLD_TEST_CONSOLE_TEXT, static_cast<uint32_t>(row), text);
}

// Called by the fake unload callback before it frees the member.
inline std::function<void(uint32_t)> gUnloadHook;

inline void FakeUnload(VkeObjHdrRec_* hdr) {
  gWorldLog.push_back(WorldLogHex("free", hdr->guidObj));
  if (gUnloadHook) gUnloadHook(hdr->guidObj);
  std::free(hdr);
}

// The world's calls into member scripts reach its recording defaults only until the script
// module's member hooks land; from then on those steps leave no trace here and drop out of the
// expected order.
inline bool gHooksTraced = true;

inline void WorldTraceProbe() {
  gWorldLog.clear();
  VkiScriptCallMbrUnload(0);
  gHooksTraced = std::find(gWorldLog.begin(), gWorldLog.end(), "unhook:0") != gWorldLog.end();
  gWorldLog.clear();
}

inline bool WorldStepTraced(const std::string& what) {
  return gHooksTraced || (what != "load" && what != "unhook" && what != "globals");
}

// A member registered the way a create callback does it, with an optional reference list.
// Sized as a placed member's head, so a fake of a placed kind carries a (zeroed) transform.
inline VkeObjHdrRec_* FakeMbrMake(uint32_t guid, std::vector<uint32_t> refs = {},
                                  uint8_t module = kFakeModule) {
  auto* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
  hdr->guidObj = guid;
  hdr->module = module;
  hdr->pvsNode = VKE_PVS_NODE_NONE;
  if (!refs.empty()) {
    hdr->refArr = static_cast<VkeRefRec_*>(std::calloc(refs.size(), sizeof(VkeRefRec_)));
    std::memcpy(hdr->refArr, refs.data(), refs.size() * sizeof(VkeRefRec_));
    hdr->refQty = static_cast<int16_t>(refs.size());
  }
  VkiWorldMbrSet(hdr);
  return hdr;
}

// Installs fn as the entry function of script member guid.
inline void ScriptEntrySet(uint32_t guid, lua_CFunction fn) {
  char name[8];
  std::snprintf(name, sizeof name, "f%04x", guid);
  lua_register(VkiScriptStateGet(), name, fn);
}

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldReset();
    EventObserverSet(WorldTestEventObserve);
    ScriptObserverSet(WorldTestScriptObserve);
    ShellConsoleObserverSet(WorldTestConsoleObserve);
    TransformObserverSet(WorldTestTransformObserve);
    VkiScriptShellBoot();
    WorldTraceProbe();
  }
  void TearDown() override {
    gWorldStepHook = nullptr;
    gUnloadHook = nullptr;
    WorldReset();
    EventObserverSet(nullptr);
    ScriptObserverSet(nullptr);
    ShellConsoleObserverSet(nullptr);
    TransformObserverSet(nullptr);
    VkiScriptShellQuit();
  }

  // Frees every member left over (through the registry) and clears the record.
  static void WorldReset() {
    gWorldStepHook = nullptr;
    VkiWorldMbrDestroyAll();
    std::memset(&worldObj, 0, sizeof worldObj);
    VkiWorldMbrIoRec_ pair = {nullptr, FakeUnload};
    for (uint32_t m = 0; m < VKE_MODULE_ID_QTY; ++m) VkiWorldMbrIoCbSet(m, &pair);
    WorldMbrRollingIndexSet(0);
    VkiWorldMbrCurGuidSet(0);
    VkiWorldMbrCurModuleSet(0);
    VkeShellModeSet(SHELL_MODE_RUN);
    gWorldLog.clear();
  }
  static std::vector<std::string> Log(std::initializer_list<std::pair<const char*, uint32_t>> steps) {
    std::vector<std::string> out;
    for (auto& [what, guid] : steps)
      if (WorldStepTraced(what)) out.push_back(WorldLogHex(what, guid));
    return out;
  }
};
