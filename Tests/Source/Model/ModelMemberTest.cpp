// One member file holding a rig and a model whose clump has a three-level atomic and a skinned,
// translucent one: what it consumes, what it builds, and its clones drawn through the sorted pass.
#include <gtest/gtest.h>

#include "Platform/RpUserData/RpUserData.h"
#include "Platform/Rw/RwRenderState.h"
#include "Tests/Source/Model/ModelTestMembers.h"

namespace {

constexpr uint32_t kMember = 0x6C0, kRig = 0x6C1, kModel = 0x6C2, kBundle = 0x6C3;

// Frames: 0 the root, 1 and 2 the bones (ids 1 and 2, the hierarchy on 1), 3 beside them for the
// level-of-detail atomic. Geometries 0-2 the levels, 3 the skinned cube marked translucent.
MbrRwClump Figure() {
  MbrRwClump c = TwoBoneSkinClump();
  MbrRwGeometry skinned = c.geometries[0];
  skinned.materials[0].color = {255, 255, 0, 120};
  skinned.userData = {{"alpha", {1}}};
  MbrRwClump lod = MbrRwLodAtomic();
  c.geometries = lod.geometries;
  c.geometries.push_back(skinned);
  MbrRwFrame side;
  side.parent = 0;
  side.matrix[9] = 2.5f;
  c.frames.push_back(side);
  MbrRwAtomic levels = lod.atomics[0];
  levels.frame = 3;
  c.atomics = {levels, AtomicOn(0, 3)};
  return c;
}

MbrData FigureMember(size_t* clumpBytes) {
  MbrMember m(VKE_MODULE_ID_MODEL);
  MbrRigIo rig;
  rig.guid = kRig;
  for (int32_t i = 0; i < 2; ++i) {
    MbrRigNode n;
    n.name = i == 0 ? "hips" : "chest";
    n.nodeId = n.hierarchyId = i + 1;
    n.mirror = i;
    n.parent = i - 1;
    n.offset = {0, float(i), 0};
    n.flags = i == 1 ? rpHANIMPOPPARENTMATRIX : 0;
    rig.nodes.push_back(n);
  }
  MbrRigRecord(m, rig);
  MbrModelIo io = ModelIo(kModel, {8, 12, 16});
  io.rig = kRig;
  MbrData chunk = MbrRwClumpChunk(Figure());
  *clumpBytes = chunk.size();
  MbrModelRecord(m, io, chunk);
  return m.Bytes();
}

class ModelMemberTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kBundle;
    bundle.State(rwRENDERSTATEVERTEXALPHAENABLE, 1)
        .State(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA)
        .State(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    MbrRenderStateRecord(b, bundle);
    ASSERT_NE(MemberBytesLoad(kBundle, b.Bytes()), 0u);
  }
};

TEST_F(ModelMemberTest, RigAndModelLoadTogetherAndTheirClonesDrawSorted) {
  size_t clumpBytes = 0;
  MbrData bytes = FigureMember(&clumpBytes);
  ASSERT_EQ(bytes.size(), 5u + (1 + 24 + 2 * 64) + (1 + 24 + 3 * 4 + clumpBytes));
  EXPECT_EQ(MemberBytesLoad(kMember, bytes), bytes.size());
  EXPECT_EQ(VkeRigNodeQtyGet(kRig), 2);
  const ModelObj_* model = ModelGet(kModel);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->hierType, MODEL_HIER_SKINNED);
  EXPECT_EQ(model->maxDist, 16.0f);

  // The rig's hierarchy has the ids the model's skeleton has.
  RpHAnimHierarchy* fromRig = VkiRigHierarchyCreate(kRig);
  ASSERT_NE(fromRig, nullptr);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(RpHAnimIDGetIndex(model->rwHierarchyPtr, fromRig->pNodeInfo[i].nodeID), i);
  RpHAnimHierarchyDestroy(fromRig);

  Pass(64);
  const RwV3d at[2] = {{-1.5f, -0.5f, 10}, {1.5f, 0.8f, 14}};
  VkiModelCloneRec_* clones[2];
  for (int i = 0; i < 2; ++i) {
    clones[i] = Clone(kModel);
    ASSERT_NE(clones[i], nullptr);
    EXPECT_EQ(clones[i]->guidRig, kRig);
    ASSERT_EQ(clones[i]->atomicCnt, 2);
    EXPECT_EQ(clones[i]->atomicPtr[0].isTranslucent, 0);
    EXPECT_EQ(clones[i]->atomicPtr[1].isTranslucent, 1);
    clones[i]->atomicPtr[1].guidState = kBundle;
    ClonePlace(clones[i], at[i]);
    RpHAnimHierarchyUpdateMatrices(clones[i]->rwVisibleHierarchyPtr);
  }
  PassBegin();
  VkiModelRenderSort(clones[1]);
  VkiModelRenderSort(clones[0]);
  VkeModelRenderAll();
  PassEnd();
  // The nearer clone's levels sit at depth 10 (level 1), the farther's at 14 (level 2).
  EXPECT_EQ(RpLODAtomicGetCurrentLOD(clones[0]->atomicPtr[0].rwAtomicPtr), 1);
  EXPECT_EQ(RpLODAtomicGetCurrentLOD(clones[1]->atomicPtr[0].rwAtomicPtr), 2);
  EXPECT_TRUE(Golden("rig_and_model"));
}

}  // namespace
