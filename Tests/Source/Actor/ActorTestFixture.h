// Actor members for the actor tests: a skinned arm model, a cube model, actors and motions built
// with the writer and loaded from memory, in the model tests' world and camera pass.
#pragma once

#include <gtest/gtest.h>

#include "Source/Actor/Actor.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/Motion/MotionLocal.h"
#include "Source/Transform/Transform.h"
#include "Tests/Source/Model/ModelTestMembers.h"
#include "Tools/MbrWriter/MbrMotion.h"

constexpr uint32_t kModel = 0x760, kCube = 0x761, kActor = 0x770;

inline MbrData ActorBytes(uint32_t guid, uint32_t model, RwV3d pos, size_t cut = 0) {
  MbrMember m(VKE_MODULE_ID_ACTOR);
  m.RefList({model});
  MbrActorIo io;
  io.guid = guid;
  io.spatial.pos = pos;
  io.modelId = 0;
  MbrActorRecord(m, io);
  MbrData bytes = m.Bytes();
  bytes.resize(bytes.size() - cut);
  return bytes;
}

// Two keys on each of three nodes.
inline MbrData MotionBytes(uint32_t guid, float duration) {
  std::vector<std::vector<MbrRwKey>> keys(
      3, {{0.0f, {0, 0, 0, 1}, {0, 0, 0}}, {duration, {0, 0, 0, 1}, {1, 0, 0}}});
  MbrMember m(VKE_MODULE_ID_MOTION);
  MbrMotionIo io;
  io.guid = guid;
  io.rigNodeId = 1;
  io.loopCount = 0;
  MbrMotionRecord(m, io, MbrRwAnimationChunk(duration, keys));
  return m.Bytes();
}

class ActorTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    VkiWorldModuleBoot();  // the renderer world actors join; the modules boot again after it
    ASSERT_NE(VkiWorldRwPtrGet(), nullptr);
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
    VkiTransformModuleBoot();
    VkiMotionModuleBoot();
    VkiActorModuleBoot();
    ASSERT_NE(Load(kModel, MbrRwArm()), 0u);
    ASSERT_NE(Load(kCube, MbrRwCube("")), 0u);
  }
  void TearDown() override {
    ModelTest::TearDown();
    VkiWorldModuleQuit();
  }
  ActorObj_* Actor(uint32_t guid = kActor, uint32_t model = kModel, RwV3d pos = {0, 0, 10}) {
    if (MemberBytesLoad(guid, ActorBytes(guid, model, pos)) == 0) return nullptr;
    return ActorGet(guid);
  }
  void Move(ActorObj_* a, RwV3d pos) {
    VkiTransformPosWsSet(&a->objHdrRec, &pos);
    VkiTransformSync(&a->objHdrRec);
  }
};
