// Visibility sets loaded through the writer and the loader, with stand-in placed members (actors,
// cameras and terrain of a test loader) and the calls the set makes out recorded.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Source/Common/BeStream.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Pvs/PvsLocal.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrSpatial.h"

// One call the set made out: 'a' actor draw, 't' terrain draw.
struct PvsCall {
  char kind;
  uint32_t guid;
  uint32_t pvs;
  int32_t node;
  int32_t userData;
  bool operator==(const PvsCall&) const = default;
};

inline std::vector<PvsCall> gPvsCalls;
inline std::map<uint32_t, float> gPvsOpacity;
inline std::map<uint32_t, float> gPvsRadius;
inline std::map<uint32_t, uint32_t> gPvsBlocker;  // target member -> what a segment to it hits
inline std::vector<std::string> gPvsErrors;

// The stand-in for a placed member: a guid, a type reference and the placement block, read by the
// test's loader for modules 1 (actor), 4 (camera) and 50 (terrain). Its destroy unlists it, as
// an actor's does.
inline uint32_t PvsFakeCreate(RwStream* stream, uint8_t module) {
  BeStreamReader r(stream);
  const uint32_t guid = r.U32();
  const int32_t rtti = r.S32();
  VkiSpatialIoRec io;
  if (!VkiSpatialIoRead(r, &io)) return 0;
  auto* head = static_cast<VkePlacedHeadRec_*>(VkiShellMemCalloc(1, sizeof(VkePlacedHeadRec_)));
  head->hdr.module = module;
  head->hdr.guidObj = guid;
  head->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(rtti);
  VkiTransformSpatialApply(&head->hdr, &io);
  VkiWorldMbrSet(&head->hdr);
  return 8 + VKI_SPATIAL_IO_SIZE;
}
inline void PvsFakeDestroy(VkeObjHdrRec_* hdr) {
  VkePvsMbrDel(VkePvsMbrPvsGet(hdr->guidObj), hdr->guidObj);
  VkiShellMemFree(hdr);
}
inline const VkiWorldMbrIoRec_ kPvsFakeActor = {
    [](RwStream* s) { return PvsFakeCreate(s, VKE_MODULE_ID_ACTOR); }, PvsFakeDestroy};
inline const VkiWorldMbrIoRec_ kPvsFakeCamera = {
    [](RwStream* s) { return PvsFakeCreate(s, VKE_MODULE_ID_CAMERA); }, PvsFakeDestroy};
inline const VkiWorldMbrIoRec_ kPvsFakeTerrain = {
    [](RwStream* s) { return PvsFakeCreate(s, VKE_MODULE_ID_TERRAIN); }, PvsFakeDestroy};

inline const PvsOutOps_ kPvsTestOps = {
    [](uint32_t guid) { return gPvsOpacity.count(guid) ? gPvsOpacity[guid] : 1.0f; },
    [](uint32_t guid) { return gPvsRadius.count(guid) ? gPvsRadius[guid] : 0.5f; },
    [](uint32_t guid, uint32_t pvs, int32_t node, int32_t ud) {
      gPvsCalls.push_back({'a', guid, pvs, node, ud});
    },
    [](uint32_t guid, uint32_t pvs, int32_t node, int32_t ud) {
      gPvsCalls.push_back({'t', guid, pvs, node, ud});
    },
    [](const RwV3d* origin, const RwV3d* dir) -> uint32_t {
      // The target is the actor whose position is origin + dir.
      for (auto [target, hit] : gPvsBlocker) {
        const RwV3d* p = VkeTransformPosWsGet(target);
        if (p != nullptr && p->x == origin->x + dir->x && p->y == origin->y + dir->y &&
            p->z == origin->z + dir->z)
          return hit;
      }
      return 0;
    }};

class PvsFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kSet = 0x300;
  static constexpr uint32_t kScript = 0x3F0;  // the call-outs' script: records into `calls`

  void SetUp() override {
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiWorldModuleBoot();
    VkiScriptShellBoot();
    VkiRttiModuleBoot();
    VkiTransformModuleBoot();
    VkiPvsModuleBoot();
    VkiWorldMbrIoCbSet(VKE_MODULE_ID_ACTOR, &kPvsFakeActor);
    VkiWorldMbrIoCbSet(VKE_MODULE_ID_CAMERA, &kPvsFakeCamera);
    VkiWorldMbrIoCbSet(VKE_MODULE_ID_TERRAIN, &kPvsFakeTerrain);
    PvsOutOpsSet(&kPvsTestOps);
    gPvsCalls.clear();
    gPvsOpacity.clear();
    gPvsRadius.clear();
    gPvsBlocker.clear();
    gPvsErrors.clear();
    oldSink_ =
        VkLogSinkSet(VK_LOG_ERROR, [](VkLogChannel_, const char* text) { gPvsErrors.push_back(text); });
    VkiPvsModuleRegister();
    Lua("n = 0; calls = {}; function f03f0(a, b, c, d, e) n = n + 1; calls[n] = {a, b, c, d, e} end");
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, oldSink_);
    PvsOutOpsSet(nullptr);
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    VkiWorldModuleQuit();
  }

  static void Lua(const std::string& source) {
    lua_State* L = VkiScriptStateGet();
    ASSERT_EQ(LuaSourceLoad(L, source, "=test"), 0) << source;
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  // The script's recorded calls, each as its numbers.
  static std::vector<std::vector<int>> Calls() {
    lua_State* L = VkiScriptStateGet();
    std::vector<std::vector<int>> out;
    lua_pushstring(L, "calls");
    lua_gettable(L, LUA_GLOBALSINDEX);
    for (int i = 1;; ++i) {
      lua_rawgeti(L, -1, i);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      std::vector<int> call;
      for (int k = 1; k <= 5; ++k) {
        lua_rawgeti(L, -1, k);
        if (lua_isnumber(L, -1)) call.push_back(static_cast<int>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
      }
      out.push_back(call);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    Lua("n = 0; calls = {}");
    return out;
  }

  static uint32_t SetLoad(const MbrPvsIo& io) {
    MbrMember m(VKE_MODULE_ID_PVS);
    MbrPvsRecord(m, io);
    return MemberBytesLoad(io.guid, m.Bytes());
  }
  // Four nodes: 0 and 1 overlap, 2 is small with its centre between them, 3 is far and its row
  // is empty.
  static MbrPvsIo FourNodes() {
    MbrPvsIo io;
    io.guid = kSet;
    io.nodes = {{0, 0, 0, 10}, {8, 0, 0, 10}, {5, 0, 0, 1}, {100, 0, 0, 5}};
    io.links = {{0, 1, 2}, {1, 0}, {2, 0, 1}, {}};
    return io;
  }
  // A placed stand-in of the module whose reference list names the set (spatial pvs 0).
  // Without refSet the member names no set (and holds no reference on it).
  static void Placed(uint8_t module, uint32_t guid, RwV3d pos, float priority = 0.0f, uint32_t rtti = 0,
                     bool refSet = true) {
    MbrMember m(module);
    std::vector<uint32_t> refs = {refSet ? kSet : 0};
    if (rtti != 0) refs.push_back(rtti);
    m.RefList(refs);
    MbrSpatialIo sp;
    sp.pos = pos;
    sp.pvsId = 0;
    sp.pvsPriority = priority;
    MbrBytes& r = m.Record(module).U32(guid).S32(rtti != 0 ? 1 : -1);
    MbrSpatialWrite(r, sp);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u) << std::hex << guid;
  }
  static PvsRec_* Set() { return PvsGet(kSet); }
  // userData of the listings of a node, in list order (removed ones shown as -1).
  static std::vector<int32_t> List(int32_t node) {
    std::vector<int32_t> out;
    for (PvsMbrRec_* r = Set()->mbrListArr[node]; r != nullptr; r = r->nextMbrPtr)
      out.push_back(r->guidObj != 0 ? r->userData : -1);
    return out;
  }

 private:
  VkLogSink oldSink_ = nullptr;
};
