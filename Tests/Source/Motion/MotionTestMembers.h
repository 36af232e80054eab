// Rigs and motions for the motion tests, built with the writer and loaded from memory; an owner
// whose time stamp the test steps, and a list the test owns.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Lua/lua.h"
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Motion/Motion.h"
#include "Source/Motion/MotionLocal.h"
#include "Source/Rig/Rig.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrMotion.h"
#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/MbrWriter/MbrScene.h"

constexpr uint32_t kRig = 0x700;        // the owner's rig R
constexpr uint32_t kMotionRig = 0x701;  // the rig motions are authored on (M)
constexpr uint32_t kOwner = 0x7F0;

// Four nodes, hierarchy ids 1 to 4; nodes 2 and 3 are mirror partners. Offsets (1, 2, 0) times
// `scale` (node 0 has none); node 3's y offset is 0 in M.
inline MbrRigIo RigIo(uint32_t guid, float scale, RwV3d rootScale = {1, 1, 1}, bool zeroY3 = false) {
  MbrRigIo io;
  io.guid = guid;
  io.rootScale = rootScale;
  const int32_t mirror[4] = {0, 1, 3, 2};
  for (int32_t i = 0; i < 4; ++i) {
    MbrRigNode n;
    n.name = "n" + std::to_string(i);
    n.nodeId = i + 1;
    n.mirror = mirror[i];
    n.parent = i - 1;
    n.offset = i == 0 ? RwV3d{0, 0, 0} : RwV3d{1 * scale, (zeroY3 && i == 3) ? 0 : 2 * scale, 0};
    n.flags = i == 3 ? rpHANIMPOPPARENTMATRIX : 0;
    n.hierarchyId = i + 1;
    io.nodes.push_back(n);
  }
  return io;
}

inline uint32_t RigLoad(const MbrRigIo& io) {
  MbrMember m(VKE_MODULE_ID_RIG);
  MbrRigRecord(m, io);
  return MemberBytesLoad(io.guid, m.Bytes());
}

// Two keys per node, at 0 and at the duration: node i turns about z from 0 to `angle` degrees and
// translates from (i + 1, 0, 0) to (i + 1, i + 1, 0).
inline MbrData AnimChunk(float duration, int32_t nodes, float angle = 90.0f) {
  std::vector<std::vector<MbrRwKey>> keys;
  const float h = angle * 3.14159265f / 360.0f;
  for (int32_t i = 0; i < nodes; ++i) {
    const float x = float(i + 1);
    keys.push_back(
        {{0.0f, {0, 0, 0, 1}, {x, 0, 0}}, {duration, {0, 0, std::sin(h), std::cos(h)}, {x, x, 0}}});
  }
  return MbrRwAnimationChunk(duration, keys);
}

struct MotionSpec {
  MotionSpec(uint32_t g, float d = 2.0f, int32_t l = 1, float b = 0.0f, float p = 0.0f, int32_t n = 4,
             int32_t id = 1)
      : guid(g), duration(d), loop(l), blend(b), priority(p), nodes(n), rigNodeId(id) {}
  uint32_t guid;
  float duration;
  int32_t loop;
  float blend;
  float priority;
  int32_t nodes;
  int32_t rigNodeId;
  std::vector<MbrMotionEvent> events;  // script reference indices count from 1 (0 is the rig)
  std::vector<uint32_t> scripts;
  RwV3d velocity = {0, 0, 0};
};

inline MbrData MotionBytes(const MotionSpec& s) {
  MbrMember m(VKE_MODULE_ID_MOTION);
  std::vector<uint32_t> refs = {kMotionRig};
  refs.insert(refs.end(), s.scripts.begin(), s.scripts.end());
  m.RefList(refs);
  MbrMotionIo io;
  io.guid = s.guid;
  io.name = "motion";
  io.rigId = 0;
  io.rigNodeId = s.rigNodeId;
  io.priority = s.priority;
  io.velocity = s.velocity;
  io.blendDuration = s.blend;
  io.loopCount = s.loop;
  io.events = s.events;
  MbrMotionRecord(m, io, AnimChunk(s.duration, s.nodes));
  return m.Bytes();
}

inline std::vector<uint8_t> LeafBytes(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(m, guid, -1);
  return m.Bytes();
}

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    VkiWorldMbrDestroyAll();
    VkiRttiModuleBoot();
    VkiRigModuleBoot();
    VkiMotionModuleBoot();
    ASSERT_NE(RigLoad(RigIo(kRig, 1.0f)), 0u);
    ASSERT_NE(RigLoad(RigIo(kMotionRig, 1.0f)), 0u);
    ASSERT_NE(MemberBytesLoad(kOwner, LeafBytes(kOwner)), 0u);
  }
  void TearDown() override {
    VkiMotionListFree(&list_);
    if (blending_ != nullptr) RpHAnimHierarchyDestroy(blending_);
    if (visible_ != nullptr) RpHAnimHierarchyDestroy(visible_);
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }

  VkeObjHdrRec_* Owner() { return VkiWorldMbrGet(kOwner); }
  uint32_t Load(const MotionSpec& s) { return MemberBytesLoad(s.guid, MotionBytes(s)); }
  int32_t Start(uint32_t guid) { return VkiMotionListMotionAdd(guid, &list_, &Owner()->ts); }
  // Advances the owner's clock by `secs` and evolves the list.
  void Step(float secs, float rate = 1.0f) {
    Owner()->ts.usec += int64_t(std::lround(secs * 1e6));
    VkiMotionListEvolve(&list_, Owner(), rate, &velocity_);
  }
  std::vector<VkiMotionListRec_*> Records() {
    std::vector<VkiMotionListRec_*> out;
    for (VkiMotionListRec_* r = VkiMotionListFirst(list_); r != nullptr; r = VkiMotionListNext(r))
      out.push_back(r);
    return out;
  }
  void Hierarchies() {
    blending_ = VkiRigHierarchyCreate(kRig);
    visible_ = VkiRigHierarchyCreate(kRig);
    ASSERT_NE(blending_, nullptr);
    ASSERT_NE(visible_, nullptr);
  }

  VkiMotionListRec_* list_ = nullptr;
  RwV3d velocity_ = {0, 0, 0};
  RpHAnimHierarchy* blending_ = nullptr;
  RpHAnimHierarchy* visible_ = nullptr;
};
