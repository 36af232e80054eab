// Actors: load and its failures, the visibility status table, opacity into the materials, motion
// operations on the first matching entry and the bone getters.
#include <cmath>
#include <limits>

#include "Tests/Source/Actor/ActorTestFixture.h"

namespace {

TEST_F(ActorTest, LoadClonesTheModelIntoTheWorld) {
  ActorObj_* a = Actor();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->clonePtr->guidActor, kActor);
  EXPECT_EQ(a->opacity, 1.0f);
  EXPECT_EQ(a->animRate, 1.0f);
  EXPECT_EQ(a->visStatus, 0);
  EXPECT_EQ(a->objHdrRec.pvsNode, VKE_PVS_NODE_NONE);
  EXPECT_EQ(a->transformRec.rwFramePtr, RpClumpGetFrame(a->clonePtr->rwClumpPtr));
  EXPECT_FLOAT_EQ(a->transformRec.rwMatrixPtr->pos.z, 10.0f);
  EXPECT_EQ(VkeActorRadiusGet(kActor), a->clonePtr->modelSphere.radius);
  VkiWorldMbrUnload(kActor);
  EXPECT_EQ(ActorGet(kActor), nullptr);
}

TEST_F(ActorTest, BadRecordsFailTheLoad) {
  EXPECT_EQ(MemberBytesLoad(kActor, ActorBytes(kActor, kModel, {0, 0, 0}, 4)), 0u);  // cut short
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(MemberBytesLoad(kActor, ActorBytes(kActor, 0x7FF, {0, 0, 0})), 0u);  // no such model
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(ActorGet(kActor), nullptr);
  EXPECT_EQ(ModelGet(kModel)->cloneListPtr, nullptr);  // nothing left of the clone
}

TEST_F(ActorTest, VisibilityStatusTable) {
  Pass(64);
  ActorObj_* a = Actor();
  ASSERT_NE(a, nullptr);
  VkeActorRenderSort(kActor);  // no current camera: untouched
  EXPECT_EQ(VkeActorVisStatusGet(kActor), 0);
  PassBegin();
  struct Step {
    RwV3d pos;
    int32_t status;
  } steps[] = {
      {{0, 0, 10}, 1}, {{0, 0, 10}, 2}, {{0, 0, -10}, 3}, {{0, 0, -10}, 0}, {{0, 0, 12}, 1}, {{0, 0, 12}, 2},
  };
  for (const Step& s : steps) {
    Move(a, s.pos);
    VkeActorRenderSort(kActor);
    EXPECT_EQ(VkeActorVisStatusGet(kActor), s.status) << s.pos.z;
  }
  Move(a, {0, 0, -10});
  VkeActorRender(kActor);
  EXPECT_EQ(VkeActorVisStatusGet(kActor), 3);
  EXPECT_EQ(VkeActorVisStatusGet(0x7FF), 0);
  // Scale (-1, -1, -1) gives radius 0: a centre just behind the near plane is out.
  a->transformRec.scale = {-1, -1, -1};
  Move(a, {-3, 0, 0.3f});
  VkeActorRenderSort(kActor);
  EXPECT_EQ(VkeActorVisStatusGet(kActor), 0);
}

// The sphere the frustum test takes, exactly: the arm's model sphere (3, 0, 0) radius 3.1 scaled
// component by component only when the scale is not (1, 1, 1), then moved, never turned.
TEST_F(ActorTest, FrustumSphereScalesThenTranslates) {
  ActorObj_* a = Actor();
  ASSERT_NE(a, nullptr);
  const RwSphere model = a->clonePtr->modelSphere;
  ASSERT_EQ(model.center.x, 3.0f);
  ASSERT_EQ(model.center.y, 0.0f);
  ASSERT_EQ(model.radius, 3.1f);
  a->clonePtr->modelSphere.center = {3, 4, 5};  // every component shows its own scale
  struct Case {
    RwV3d scale, pos, yawPitchRoll;
    RwV3d center;
    float radius;
  } cases[] = {
      {{1, 1, 1}, {0, 0, 10}, {0, 0, 0}, {3, 4, 15}, 3.1f},
      {{2, 1, 0.5f}, {1, 2, 3}, {0, 0, 0}, {7, 6, 5.5f}, 6.2f},
      {{-1, -1, -1}, {0, 0, 10}, {0, 0, 0}, {-3, -4, 5}, 0.0f},
      {{0.5f, 0.25f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {1.5f, 1, 2.5f}, 1.55f},
      {{1, 1, 3}, {0, 0, 0}, {0, 0, 0}, {3, 4, 15}, 3.1f * 3.0f},
      {{-2, 1, 1}, {0, 0, 0}, {0, 0, 0}, {-6, 4, 5}, 3.1f},   // the largest component is 1
      {{1, 1, 1}, {10, 0, 0}, {0, 90, 0}, {13, 4, 5}, 3.1f},  // turned: the centre is only moved
  };
  for (const Case& c : cases) {
    a->transformRec.scale = c.scale;
    VkiTransformAngOsSet(&a->objHdrRec, &c.yawPitchRoll);
    Move(a, c.pos);
    const RwSphere s = ActorFrustumSphere(a);
    EXPECT_EQ(s.center.x, c.center.x) << c.scale.x << " " << c.yawPitchRoll.y;
    EXPECT_EQ(s.center.y, c.center.y) << c.scale.y;
    EXPECT_EQ(s.center.z, c.center.z) << c.scale.z;
    EXPECT_EQ(s.radius, c.radius) << c.scale.x << " " << c.scale.z;
  }
  EXPECT_NE(a->transformRec.rwMatrixPtr->right.x, 1.0f) << "the last case's matrix is turned";
}

// The status follows the scaled sphere against the camera's frustum (the left plane is
// x = -0.5 z): the arm's sphere at (-10, 0, 10) is out, doubled along x it reaches in; shrunk to
// radius 0 just behind the near plane it is out; each time from a fresh status.
TEST_F(ActorTest, FrustumStatusTakesTheScaledSphere) {
  Pass(64);
  ActorObj_* a = Actor();
  ASSERT_NE(a, nullptr);
  PassBegin();
  struct Case {
    const char* what;
    RwV3d scale, pos;
    int32_t status;
  } cases[] = {
      {"unscaled, beside the frustum", {1, 1, 1}, {-13, 0, 10}, 0},
      {"doubled along x: centre and radius reach in", {2, 1, 1}, {-13, 0, 10}, 1},
      {"doubled along y: the radius alone reaches in", {1, 2, 1}, {-13, 0, 10}, 1},
      {"halved: too small to reach in", {0.5f, 0.5f, 0.5f}, {-11.5f, 0, 10}, 0},
      {"radius 0 behind the near plane", {-1, -1, -1}, {3, 0, 0.3f}, 0},
      {"radius 0 in front of the near plane", {-1, -1, -1}, {3, 0, 0.7f}, 1},
      {"mirrored in x: the centre moves left, out", {-1, 1, 1}, {-3, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    a->visStatus = 0;
    a->transformRec.scale = c.scale;
    Move(a, c.pos);
    VkeActorRenderSort(kActor);
    EXPECT_EQ(VkeActorVisStatusGet(kActor), c.status) << c.what;
  }
}

TEST_F(ActorTest, OpacityReachesTheMaterialAlphaOnly) {
  struct Case {
    float opacity;
    uint8_t alpha;
  } cases[] = {
      {0.5f, 127},  {2.0f, 254}, {0.0f, 0},
      {1e10f, 255}, {-1e10f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ActorAlphaOf(c.opacity), c.alpha) << c.opacity;
  Pass(64);
  ASSERT_NE(Actor(), nullptr);
  ASSERT_NE(VkeTransformPosWsGet(kActor), nullptr);
  VkeActorOpacitySet(kActor, 0.5f);
  VkeActorRenderPrep(kActor, kActor);
  ActorObj_* a = ActorGet(kActor);
  RpMaterial* m = a->clonePtr->matAddrArr[0];
  EXPECT_EQ(RpMaterialGetColor(m)->alpha, 127);
  EXPECT_EQ(RpMaterialGetColor(m)->red, 230);
  RwRGBA mark = *RpMaterialGetColor(m);
  mark.alpha = 9;
  RpMaterialSetColor(m, &mark);
  VkeActorOpacitySet(kActor, 0.5f);
  VkeActorRenderPrep(kActor, kActor);  // unchanged: no material written
  EXPECT_EQ(RpMaterialGetColor(m)->alpha, 9);
  VkeActorOpacitySet(kActor, 2.0f);
  VkeActorRenderPrep(kActor, 0x7FF);  // a camera that is not loaded: nothing
  EXPECT_EQ(RpMaterialGetColor(m)->alpha, 9);
  EXPECT_EQ(VkeActorOpacityGet(kActor), 2.0f);
  EXPECT_EQ(VkeActorOpacityGet(0x7FF), 1.0f);
}

TEST_F(ActorTest, MotionOperationsActOnTheFirstMatchingEntry) {
  ASSERT_NE(Actor(), nullptr);
  ASSERT_NE(MemberBytesLoad(0x780, MotionBytes(0x780, 1.0f)), 0u);
  ASSERT_NE(MemberBytesLoad(0x781, MotionBytes(0x781, 1.0f)), 0u);
  for (uint32_t g : {0x780u, 0x781u, 0x780u}) VkeActorMotionStart(kActor, g);
  ActorObj_* a = ActorGet(kActor);
  VkeActorMotionStop(kActor, 0x780);
  VkiMotionListRec_* first = VkiMotionListFirst(a->motionList);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->guidMotion, 0x781u);
  VkiMotionListRec_* third = VkiMotionListNext(first);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->guidMotion, 0x780u);
  EXPECT_EQ(VkiMotionListNext(third), nullptr);
  third->elapsedTime = 0.25f;
  VkeActorMotionTimeSet(kActor, 0x780, 1.5f);
  VkeActorMotionWeightSet(kActor, 0x780, 1.5f);
  EXPECT_EQ(third->elapsedTime, 0.25f);
  EXPECT_EQ(third->weight, 1.0f);
  VkeActorMotionWeightSet(kActor, 0x780, 0.25f);
  VkeActorMotionSpeedSet(kActor, 0x780, 2.0f);
  EXPECT_EQ(third->weight, 0.25f);
  EXPECT_EQ(third->speed, 2.0f);
  VkeActorMotionAnimRateSet(kActor, -1.0f);  // the sign turns: elapsed times mirror
  EXPECT_FLOAT_EQ(third->elapsedTime, 0.75f);
  VkeActorMotionAnimRateSet(kActor, 0.0f);  // to 0: nothing mirrors
  VkeActorMotionAnimRateSet(kActor, 1.0f);  // from 0: nothing mirrors
  EXPECT_FLOAT_EQ(third->elapsedTime, 0.75f);
  VkeActorMotionStop(kActor, 0x799);  // not playing: nothing
  VkeActorMotionStopAll(kActor);
  EXPECT_EQ(a->motionList, nullptr);
}

TEST_F(ActorTest, BoneGetters) {
  ActorObj_* a = Actor();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Actor(0x771, kCube), nullptr);
  VkeObjHdrRec_* hdr = &a->objHdrRec;
  EXPECT_EQ(VkiActorHierarchyMatrixGet(hdr, 0), &a->clonePtr->rwVisibleHierarchyPtr->pMatrixArray[0]);
  for (int32_t bad : {-1, 3, 1000}) EXPECT_EQ(VkiActorHierarchyMatrixGet(hdr, bad), nullptr) << bad;
  EXPECT_EQ(VkiActorHierarchyMatrixGet(VkiWorldMbrGet(kModel), 0), nullptr);  // not an actor
  EXPECT_EQ(VkiActorHierarchyMatrixGet(VkiWorldMbrGet(0x771), 0), nullptr);   // no hierarchy
  EXPECT_EQ(VkiActorHierarchyMatrixIbmGet(hdr, 2)->pos.x, -4.0f);
  struct Case {
    const char* what;
    VkeObjHdrRec_* hdr;
    int32_t index;
  } identity[] = {{"no skin", VkiWorldMbrGet(0x771), 0},
                  {"bone beyond the skin", hdr, 3},
                  {"negative", hdr, -1},
                  {"not an actor", VkiWorldMbrGet(kModel), 0}};
  for (const Case& c : identity) {
    const RwMatrix* m = VkiActorHierarchyMatrixIbmGet(c.hdr, c.index);
    EXPECT_EQ(m->flags, 0x20003u) << c.what;
    EXPECT_EQ(m->right.x, 1.0f) << c.what;
    EXPECT_EQ(m->pos.x, 0.0f) << c.what;
  }
}

}  // namespace
