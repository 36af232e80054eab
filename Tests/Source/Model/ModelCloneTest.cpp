// Model clones: their own hierarchies, materials and atomic records, the level-of-detail choice by
// depth, and clones that outlive their model.
#include <gtest/gtest.h>

#include "Tests/Source/Model/ModelTestMembers.h"

namespace {

// Loads models from memory, clones them and checks what each clone owns and what it still shares
// with its model. The first tests compare a clone's hierarchies, materials and atomic records with
// the template they came from; the next ones render clones inside a camera pass and read back the
// level each atomic chose. The last unloads the models while clones live, then destroys the clones
// one by one to check the linked list. Tests that loop over cases count identifiers up from
// kModel, so each case has a model of its own.
constexpr uint32_t kModel = 0x660;

// True when each node holds the quaternion (0, 0, 0, 1) and no translation, compared exactly; a
// hierarchy without nodes passes too. The frames are read as standard key frames, which is why the
// caller checks keyFrameTypeID first.
bool InterpIdentity(RpHAnimHierarchy* h) {
  for (RwInt32 i = 0; i < h->numNodes; ++i) {
    const RpHAnimInterpFrame* f = RtAnimInterpolatorGetInterpFrame(h->currentAnim, i);
    if (f->q.imag.x != 0 || f->q.imag.y != 0 || f->q.imag.z != 0 || f->q.real != 1 || f->t.x != 0 ||
        f->t.y != 0 || f->t.z != 0)
      return false;
  }
  return true;
}

TEST_F(ModelTest, ClonesHaveHierarchiesOfTheirOwn) {
  struct Case {
    const char* what;
    MbrRwClump clump;
    int32_t hierType, flags, nodes;
  } cases[] = {
      {"no hierarchy", MbrRwCube(""), MODEL_HIER_NONE, 0, 0},
      {"three frame-driven nodes", ThreeNodeClump(), MODEL_HIER_FRAMES, 0x3000, 3},
      {"two-bone skin", TwoBoneSkinClump(), MODEL_HIER_SKINNED, 0, 2},
  };
  uint32_t guid = kModel;
  for (const Case& c : cases) {
    ASSERT_NE(Load(guid, c.clump), 0u) << c.what;
    // A pose on the template's interpolator must not reach the clone's frames.
    if (RpHAnimHierarchy* th = ModelGet(guid)->rwHierarchyPtr)
      RtAnimInterpolatorGetInterpFrame(th->currentAnim, 0)->t = {9, 9, 9};
    VkiModelCloneRec_* clone = Clone(guid);
    ASSERT_NE(clone, nullptr) << c.what;
    EXPECT_EQ(clone->hierType, c.hierType) << c.what;
    EXPECT_NE(clone->rwClumpPtr, ModelGet(guid)->rwClumpPtr);
    EXPECT_EQ(clone->guidModel, guid);
    EXPECT_EQ(clone->opacity, 1.0f);
    RpHAnimHierarchy* visible = clone->rwVisibleHierarchyPtr;
    RpHAnimHierarchy* blending = clone->rwBlendingHierarchyPtr;
    // Counted up before the early continue, so that the case without a hierarchy moves on too;
    // from here the model is guid - 1.
    ++guid;
    if (c.nodes == 0) {
      EXPECT_EQ(visible, nullptr);
      EXPECT_EQ(blending, nullptr);
      continue;
    }
    ASSERT_NE(visible, nullptr) << c.what;
    ASSERT_NE(blending, nullptr) << c.what;
    EXPECT_NE(visible, ModelGet(guid - 1)->rwHierarchyPtr) << c.what;
    EXPECT_NE(blending, visible);
    EXPECT_EQ(visible->parentFrame, RpClumpGetFrame(clone->rwClumpPtr)->child) << c.what;
    EXPECT_EQ(visible->numNodes, c.nodes);
    EXPECT_EQ(blending->numNodes, c.nodes);
    EXPECT_EQ(RpHAnimHierarchyGetFlags(visible), c.flags) << c.what;
    EXPECT_EQ(RpHAnimHierarchyGetFlags(blending), c.flags) << c.what;
    EXPECT_EQ(visible->currentAnim->keyFrameTypeID, rpHANIMSTDKEYFRAMETYPEID);
    EXPECT_EQ(blending->currentAnim->keyFrameTypeID, rpHANIMSTDKEYFRAMETYPEID);
    EXPECT_GE(blending->currentAnim->maxKeyFrameSize, visible->currentAnim->maxKeyFrameSize);
    EXPECT_TRUE(InterpIdentity(visible)) << c.what;
    EXPECT_TRUE(InterpIdentity(blending)) << c.what;
    for (int32_t i = 0; i < c.nodes; ++i)
      EXPECT_EQ(blending->pNodeInfo[i].nodeID, visible->pNodeInfo[i].nodeID);
    if (c.hierType == MODEL_HIER_SKINNED) {
      // The skin must follow the clone's own visible hierarchy; one still tied to the template's
      // would ignore the clone's pose.
      EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(FirstAtomic(clone->rwClumpPtr)), visible);
    } else {
      // Attached to the clone's own frames.
      RwFrame* node1 = RpClumpGetFrame(clone->rwClumpPtr)->child;
      EXPECT_EQ(visible->pNodeInfo[0].pFrame, node1);
    }
  }
}

TEST_F(ModelTest, CloneMaterialsAndAtomicRecordsFollowAtomicOrder) {
  MbrRwClump clump;
  MbrRwGeometry two = MbrRwCubeGeometry("", {255, 0, 0, 255});
  two.materialEntries = {-1, -1};
  two.materials.push_back(MbrRwMaterial{});
  two.materials[1].color = {0, 255, 0, 255};
  clump.geometries = {two, MbrRwCubeGeometry("", {0, 0, 255, 255})};
  clump.atomics = {AtomicOn(0, 0), AtomicOn(0, 1)};
  ASSERT_NE(Load(kModel, clump), 0u);
  VkiModelCloneRec_* c = Clone(kModel);
  ASSERT_NE(c, nullptr);
  // Two materials from the first atomic's geometry, then one from the second's: entries 0 and 1
  // are red and green, entry 2 is blue.
  ASSERT_EQ(c->matQty, 3);
  EXPECT_EQ(RpMaterialGetColor(c->matAddrArr[0])->red, 255);
  EXPECT_EQ(RpMaterialGetColor(c->matAddrArr[1])->green, 255);
  EXPECT_EQ(RpMaterialGetColor(c->matAddrArr[2])->blue, 255);
  ASSERT_EQ(c->atomicCnt, 2);
  RpAtomic* first = FirstAtomic(c->rwClumpPtr);
  EXPECT_EQ(c->atomicPtr[0].rwAtomicPtr, first);
  EXPECT_EQ(c->atomicPtr[1].rwAtomicPtr, first->next);
  EXPECT_EQ(c->atomicPtr[1].cloneRec, c);
  // Each clone has materials of its own: one actor's opacity never shows on another.
  VkiModelCloneRec_* d = Clone(kModel);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->matAddrArr[0], c->matAddrArr[0]);
  RwRGBA faded = {255, 0, 0, 10};
  RpMaterialSetColor(c->matAddrArr[0], &faded);
  EXPECT_EQ(RpMaterialGetColor(d->matAddrArr[0])->alpha, 255);
  // Newest first.
  EXPECT_EQ(ModelGet(kModel)->cloneListPtr, d);
  EXPECT_EQ(d->nextClonePtr, c);
  EXPECT_EQ(c->prevClonePtr, d);
}

TEST_F(ModelTest, TranslucentIsTheFirstIntegerOfTheLastAlphaArray) {
  struct Case {
    const char* what;
    std::vector<MbrRwUserData> arrays;
    int32_t translucent;
  } cases[] = {
      {"none", {}, 0},
      {"one", {{"alpha", {1}}}, 1},
      {"another name only", {{"alphas", {1}}, {"Alpha", {1}}}, 0},
      {"the last of two wins", {{"alpha", {1}}, {"other", {7}}, {"alpha", {0, 1}}}, 0},
      {"the last of two wins again", {{"alpha", {0}}, {"alpha", {5, 0}}}, 5},
      {"an empty array", {{"alpha", {}}}, 0},
  };
  uint32_t guid = kModel;
  // The name must match exactly, case included, and the integer is kept as it is, not reduced to 0
  // or 1: {5, 0} gives 5. With {1} followed by {0, 1} the result is 0, since only the last array's
  // first integer counts.
  for (const Case& c : cases) {
    MbrRwClump clump = MbrRwCube("");
    clump.geometries[0].userData = c.arrays;
    ASSERT_NE(Load(guid, clump), 0u) << c.what;
    VkiModelCloneRec_* clone = Clone(guid);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->atomicPtr[0].isTranslucent, c.translucent) << c.what;
    ++guid;
  }
}

TEST_F(ModelTest, LevelOfDetailIsChosenByDepthAlongTheView) {
  ASSERT_NE(Load(kModel, MbrRwLodAtomic(), {100, 300, 900}), 0u);
  VkiModelCloneRec_* clone = Clone(kModel);
  ASSERT_NE(clone, nullptr);
  RpAtomic* a = FirstAtomic(clone->rwClumpPtr);
  // Three distances put the level-choosing callback on the clone's atomic.
  EXPECT_NE(RpAtomicGetRenderCallBack(a), AtomicDefaultRenderCallBack);
  Pass(16);
  struct Case {
    RwV3d pos;
    RwInt32 level;
  } cases[] = {
      {{0, 0, 50}, 0},   {{0, 0, 99.9f}, 0}, {{0, 0, 100}, 1}, {{0, 0, 299}, 1},    {{0, 0, 300}, 2},
      {{0, 0, 1000}, 2}, {{0, 0, -40}, 0},   {{0, 0, 900}, 2}, {{400, 300, 50}, 0},  // depth, not distance
  };
  // A level starts at its distance: 99.9 gives level 0, 100 gives 1 and 300 gives 2. The model has
  // three levels, so 900 stays at 2, and a clone behind the camera gets 0. The point (400, 300,
  // 50) is about 502 away but only 50 deep, so it takes level 0 where distance would have given 2.
  for (const Case& c : cases) {
    ClonePlace(clone, c.pos);
    PassBegin();
    VkiModelRender(clone);
    PassEnd();
    // Rendering leaves the chosen level on the atomic, so it can be read only after the draw.
    EXPECT_EQ(RpLODAtomicGetCurrentLOD(a), c.level) << c.pos.x << " " << c.pos.z;
  }
}

TEST_F(ModelTest, NoHookWithFewerThanTwoDistances) {
  // One distance is not enough to choose between levels, so the atomic keeps its default callback
  // just as it does with none.
  const std::vector<float> distances[] = {{}, {50}};
  uint32_t guid = kModel;
  for (const auto& d : distances) {
    ASSERT_NE(Load(guid, MbrRwLodAtomic(), d), 0u);
    VkiModelCloneRec_* clone = Clone(guid);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RpAtomicGetRenderCallBack(FirstAtomic(clone->rwClumpPtr)), AtomicDefaultRenderCallBack)
        << d.size();
    ++guid;
  }
}

TEST_F(ModelTest, ClonesOutliveTheirModel) {
  ASSERT_NE(Load(kModel, ThreeNodeClump(), {100, 300}), 0u);
  ASSERT_NE(Load(kModel + 1, MbrRwLodAtomic(), {100, 300}), 0u);
  VkiModelCloneRec_* a = Clone(kModel + 1);
  VkiModelCloneRec_* b = Clone(kModel);
  VkiModelCloneRec_* b2 = Clone(kModel);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b2, nullptr);
  // From here the clones have no model to look up, so drawing and destroying must work from what
  // the clones hold themselves.
  VkiWorldMbrUnload(kModel);
  VkiWorldMbrUnload(kModel + 1);
  ASSERT_EQ(ModelGet(kModel), nullptr);
  // The clone still draws and chooses its level from its own distances.
  Pass(16);
  // Depth 200 lies between 100 and 300, hence level 1 below.
  ClonePlace(a, {0, 0, 200});
  PassBegin();
  VkiModelRender(a);
  VkiModelRenderSort(b);
  VkeModelRenderAll();
  PassEnd();
  EXPECT_EQ(RpLODAtomicGetCurrentLOD(FirstAtomic(a->rwClumpPtr)), 1);
  VkiModelCloneDestroy(a);
  Forget(a);
  // b2 is the newer clone and so the head of the orphaned list; removing it must clear b's back
  // link although no model holds the list any more.
  VkiModelCloneDestroy(b2);
  Forget(b2);
  EXPECT_EQ(b->prevClonePtr, nullptr);
  // A model loaded again under the same identifier starts a list of its own.
  ASSERT_NE(Load(kModel, MbrRwCube("")), 0u);
  VkiModelCloneRec_* c = Clone(kModel);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->nextClonePtr, nullptr);
  // b has no previous clone and carries the same model identifier as c, so it looks like a list
  // head. Its removal must not replace the head of the newly loaded model, which is still c.
  VkiModelCloneDestroy(b);
  Forget(b);
  EXPECT_EQ(ModelGet(kModel)->cloneListPtr, c);
  VkiModelCloneDestroy(c);
  Forget(c);
  EXPECT_EQ(ModelGet(kModel)->cloneListPtr, nullptr);
  // This model was unloaded above and not loaded again, so there is nothing to clone.
  EXPECT_EQ(VkiModelCloneCreate(kModel + 1), nullptr);
  VkiModelCloneDestroy(nullptr);
}

}  // namespace
