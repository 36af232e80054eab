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
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/World/WorldExtern.h"
#include "Source/World/WorldLocal.h"

constexpr uint8_t kFakeModule = VKE_MODULE_ID_MODEL;

// The log every test reads, and a hook a test sets to act from inside a step (re-entry).
inline std::vector<std::string> gWorldLog;
inline std::function<void(WorldExternCall_, uint32_t)> gWorldStepHook;

inline std::string WorldLogHex(const char* what, uint32_t guid) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s:%x", what, guid);
  return buf;
}

inline void WorldTestTrace(WorldExternCall_ call, uint32_t guid, const char* text) {
  static const char* const kNames[] = {"fire", "events", "load", "unhook", "globals", "sync", "cls", "text"};
  if (call == WORLD_EXTERN_CONSOLE_TEXT)
    gWorldLog.push_back(WorldLogHex(kNames[call], guid) + "=" + text);
  else
    gWorldLog.push_back(WorldLogHex(kNames[call], guid));
  if (gWorldStepHook) gWorldStepHook(call, guid);
}

// Called by the fake unload callback before it frees the member.
inline std::function<void(uint32_t)> gUnloadHook;

inline void FakeUnload(VkeObjHdrRec_* hdr) {
  gWorldLog.push_back(WorldLogHex("free", hdr->guidObj));
  if (gUnloadHook) gUnloadHook(hdr->guidObj);
  std::free(hdr);
}

// The world's calls into events and member scripts reach its recording defaults only until the
// owning modules land; from then on those steps leave no trace here and drop out of expectations.
inline bool gEventsTraced = true;
inline bool gHooksTraced = true;

inline void WorldTraceProbe() {
  gWorldLog.clear();
  VkeEventFire(0);
  VkiScriptCallMbrUnload(0);
  auto seen = [](const char* entry) {
    return std::find(gWorldLog.begin(), gWorldLog.end(), entry) != gWorldLog.end();
  };
  gEventsTraced = seen("fire:0");
  gHooksTraced = seen("unhook:0");
  gWorldLog.clear();
}

inline bool WorldStepTraced(const std::string& what) {
  if (what == "fire" || what == "events") return gEventsTraced;
  if (what == "load" || what == "unhook" || what == "globals") return gHooksTraced;
  return true;
}

// A member registered the way a create callback does it, with an optional reference list.
inline VkeObjHdrRec_* FakeMbrMake(uint32_t guid, std::vector<uint32_t> refs = {},
                                  uint8_t module = kFakeModule) {
  auto* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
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
    WorldExternTraceSet(WorldTestTrace);
    VkiScriptShellBoot();
    WorldTraceProbe();
  }
  void TearDown() override {
    gWorldStepHook = nullptr;
    gUnloadHook = nullptr;
    WorldReset();
    WorldExternTraceSet(nullptr);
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
