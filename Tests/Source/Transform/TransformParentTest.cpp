// Members hanging from parents and bones: composition both ways, following a moving parent, world
// edits on children kept, and the guards against cycles, frameless parents and missing bones.
#include "Tests/Source/Transform/TransformTestFixture.h"

namespace {

using TransformParent = TransformFixture;

// A parent placed at pos, turned by yaw degrees about Y, scaled by scale; its frame synced.
VkeObjHdrRec_* ParentAt(TransformFixture& f, uint32_t guid, RwV3d pos, float yaw = 0.0f,
                        RwV3d scale = {1.0f, 1.0f, 1.0f}) {
  (void)f;
  VkeObjHdrRec_* p = VkiWorldMbrGet(guid);
  VkiTransformPosWsSet(p, &pos);
  VkiTransformAngWsYSet(p, yaw);
  VkiTransformScaleSet(p, &scale);
  VkiTransformSync(p);
  return p;
}

TEST_F(TransformParent, ChildFollowsAnUnrotatedParent) {
  VkeObjHdrRec_* parent = Placed(0x20);
  ParentAt(*this, 0x20, {10.0f, 0.0f, 0.0f});
  VkeObjHdrRec_* child = Placed(0x10, {0x20}, 0);
  RwV3d offset{1.0f, 2.0f, 3.0f};
  VkiTransformPosPsSet(child, &offset);
  VkiTransformSync(child);
  EXPECT_EQ(Tf(child)->posWs.x, 11.0f);
  EXPECT_EQ(Tf(child)->posWs.y, 2.0f);
  EXPECT_EQ(Tf(child)->posWs.z, 3.0f);
  EXPECT_TRUE(V3dNear(Frame(child).pos, RwV3d{11.0f, 2.0f, 3.0f}, 0.0f))
      << "the composed frame holds the same";
  EXPECT_EQ(Flags(child), 0u);

  RwV3d moved{20.0f, 0.0f, 5.0f};
  VkiTransformPosWsSet(parent, &moved);
  EXPECT_EQ(Tf(child)->posWs.x, 11.0f) << "a child follows only at its own sync";
  gTfSeen.clear();
  VkiTransformSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, RwV3d{21.0f, 2.0f, 8.0f}, 0.0f));
  EXPECT_EQ(Flags(parent), 0u) << "the parent was synced inside the child's sync";
  EXPECT_EQ(gTfSeen.front(), TfStep("sync", 0x10));
  EXPECT_EQ(gTfSeen[2], TfStep("sync", 0x20));
}

// Both directions across a parent that turns and scales are inverse to each other, and the world
// position is where the composed frame puts the child.
TEST_F(TransformParent, ConversionsAreInverseUnderARotatedScaledParent) {
  Placed(0x20);
  VkeObjHdrRec_* parent = ParentAt(*this, 0x20, {5.0f, -1.0f, 2.0f}, 35.0f, {2.0f, 0.5f, 3.0f});
  (void)parent;
  VkeObjHdrRec_* child = Placed(0x10, {0x20}, 0);
  RwV3d world{-3.0f, 4.0f, 7.5f};
  VkeQuat_ orient = TfAxisAngle({0.3f, 0.9f, -0.2f}, 70.0f);
  VkiTransformPosWsSet(child, &world);
  VkiTransformOrientSet(child, &orient);
  TransformWsToPsSync(child);
  TransformPsToWsSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, world));
  EXPECT_TRUE(QuatNear(Tf(child)->orientWs, orient));
  EXPECT_TRUE(V3dNear(Frame(child).pos, world)) << "posWs is the composed frame's position";

  RwV3d offset{1.0f, -2.0f, 0.5f};
  VkeQuat_ local = TfAxisAngle({0.0f, 0.0f, 1.0f}, 20.0f);
  Tf(child)->posPs = offset;
  Tf(child)->orientPs = local;
  TransformPsToWsSync(child);
  TransformWsToPsSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posPs, offset));
  EXPECT_TRUE(QuatNear(Tf(child)->orientPs, local));
}

// A world edit on a child is folded into parent space before anything reads or changes the world
// values again, so it survives a read, adds up, and is where the child stays after its sync.
TEST_F(TransformParent, WorldEditsOnChildrenAreKept) {
  Placed(0x20);
  ParentAt(*this, 0x20, {10.0f, 0.0f, 0.0f}, 90.0f, {2.0f, 2.0f, 2.0f});
  VkeObjHdrRec_* child = Placed(0x10, {0x20}, 0);
  RwV3d put{3.0f, 4.0f, 5.0f};
  VkiTransformPosWsSet(child, &put);
  EXPECT_TRUE(V3dNear(*VkiTransformPosWsGet(child), put));
  VkiTransformSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, put));
  EXPECT_TRUE(V3dNear(Frame(child).pos, put));

  RwV3d step{1.0f, 0.0f, 0.0f};
  VkiTransformPosWsChg(child, &step);
  VkiTransformPosWsChg(child, &step);
  VkiTransformSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, RwV3d{5.0f, 4.0f, 5.0f})) << "two changes add up";

  VkiTransformAngWsYSet(child, 30.0f);
  VkiTransformAngOsXChg(child, 10.0f);
  VkeQuat_ yaw = TfAxisAngle({0.0f, 1.0f, 0.0f}, 30.0f);
  VkeQuat_ turn = TfAxisAngle(TfTurn(yaw, {1.0f, 0.0f, 0.0f}), 10.0f);
  VkeQuat_ expected = *VkeQuatProductCross(&turn, &yaw);
  VkiTransformSync(child);
  EXPECT_TRUE(QuatNear(Tf(child)->orientWs, expected))
      << "an orientation edit survives a turn before the sync";
}

TEST_F(TransformParent, CyclesEnd) {
  VkeObjHdrRec_* a = Placed(0x10, {0x11}, 0);
  VkeObjHdrRec_* b = Placed(0x11, {0x10}, 0);
  RwV3d pa{1.0f, 0.0f, 0.0f}, pb{0.0f, 2.0f, 0.0f};
  VkiTransformPosPsSet(a, &pa);
  VkiTransformPosPsSet(b, &pb);
  VkiTransformSync(a);
  VkiTransformPosWsGet(b);
  EXPECT_EQ(Flags(a), 0u);
  EXPECT_EQ(Flags(b), 0u);
  EXPECT_TRUE(std::isfinite(Tf(a)->posWs.x) && std::isfinite(Tf(b)->posWs.y));

  VkeObjHdrRec_* self = Placed(0x12, {0x12}, 0);
  VkiTransformPosPsSet(self, &pa);
  VkiTransformSync(self);
  VkiTransformAngWsXChg(self, 5.0f);
  EXPECT_EQ(Flags(self), 0x0Au);
  EXPECT_TRUE(V3dNear(Tf(self)->posWs, RwV3d{0.0f, 0.0f, 0.0f}))
      << "a parent in progress counts as not loaded";
}

// An area has no frame: as a parent it counts as not loaded, so nothing changes.
TEST_F(TransformParent, FramelessOrMissingParentChangesNothing) {
  VkeObjHdrRec_* area = Placed(0x20, {}, -1, VKE_MODULE_ID_AREA, false);
  Tf(area)->posWs = RwV3d{100.0f, 0.0f, 0.0f};
  VkeObjHdrRec_* child = Placed(0x10, {0x20, 0x7777}, 0);
  Tf(child)->posWs = RwV3d{1.0f, 1.0f, 1.0f};
  RwV3d offset{5.0f, 5.0f, 5.0f};
  VkiTransformPosPsSet(child, &offset);
  VkiTransformSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, RwV3d{1.0f, 1.0f, 1.0f}, 0.0f));
  EXPECT_EQ(Flags(child), 0u);
  Tf(child)->guidParentId = 1;  // a member that is not loaded
  VkiTransformPosPsSet(child, &offset);
  VkiTransformSync(child);
  EXPECT_TRUE(V3dNear(Tf(child)->posWs, RwV3d{1.0f, 1.0f, 1.0f}, 0.0f));
  EXPECT_EQ(VkeTransformParentGuidGet(0x10), 0x7777u);
}

// P is the bone's matrix only when the parent is an actor that has the bone.
TEST_F(TransformParent, BonesOnlyOnActorsThatHaveThem) {
  RwMatrix bone{};
  bone.right.x = bone.up.y = bone.at.z = 1.0f;
  bone.pos = RwV3d{0.0f, 50.0f, 0.0f};
  gTfBones[{0x20, 3}] = bone;
  gTfBones[{0x21, 3}] = bone;
  Placed(0x20);
  ParentAt(*this, 0x20, {10.0f, 0.0f, 0.0f});
  Placed(0x21, {}, -1, VKE_MODULE_ID_CAMERA);
  ParentAt(*this, 0x21, {20.0f, 0.0f, 0.0f});
  struct Case {
    uint32_t parent;
    int32_t bone;
    RwV3d world;
  } cases[] = {
      {0x20, 3, {1.0f, 50.0f, 0.0f}},  // the actor's bone
      {0x20, 9, {11.0f, 0.0f, 0.0f}},  // no such bone: the actor's frame
      {0x21, 3, {21.0f, 0.0f, 0.0f}},  // a camera has no bones
  };
  for (const Case& c : cases) {
    VkeObjHdrRec_* child = Placed(0x10, {c.parent}, 0);
    Tf(child)->parentBoneId = c.bone;
    RwV3d offset{1.0f, 0.0f, 0.0f};
    VkiTransformPosPsSet(child, &offset);
    VkiTransformSync(child);
    EXPECT_TRUE(V3dNear(Tf(child)->posWs, c.world, 0.0f)) << std::hex << c.parent << " bone " << c.bone;
    VkeWorldMbrUnload(0x10);
  }
}

// A child shares its parent's visibility-set node; it is moved there at its next sync.
TEST_F(TransformParent, ChildMovesToItsParentsNode) {
  Placed(0x20);
  VkeObjHdrRec_* child = Placed(0x10, {0x20}, 0);
  child->pvsNode = 2;
  gTfPvsSet[0x10] = 0x77;
  gTfPvsNode[0x20] = 4;
  VkiTransformSync(child);
  EXPECT_EQ(gTfLog, std::vector<std::string>{"pvschg:119:2:4:16"});
  gTfLog.clear();
  child->pvsNode = 4;
  VkiTransformSync(child);
  EXPECT_TRUE(gTfLog.empty());
}

}  // namespace
