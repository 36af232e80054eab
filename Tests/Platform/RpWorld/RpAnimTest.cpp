// Interpolators (keys, slerp and lerp, clamping, copies) and hierarchy matrix updates.
#include <gtest/gtest.h>

#include <cmath>

#include "RpSceneTest.h"

namespace {

// Checks sampled poses and hierarchy matrices against values worked out by hand. In the
// interpolator test, keys from Key become chunk bytes, are read back as an animation, and are set
// on an interpolator that is then moved to a time. The hierarchy tests mostly let Pose write the
// current pose straight into the interpolator, so only the matrix step is under test. A frame or
// pose has to be changed before RpHAnimHierarchyUpdateMatrices runs, because the matrix array
// holds the result of the last update.
class RpAnimTest : public RpSceneTest {};

// A quaternion stores half the angle: pi / 2 gives z = w = 0.7071. The tests undo this with 2 *
// atan2(z, w), which works because z is the only axis used.
MbrRwKey Key(float time, float angle, RwV3d t) {  // rotation about z by angle radians
  return {time, {0, 0, std::sin(angle / 2), std::cos(angle / 2)}, {t.x, t.y, t.z}};
}

TEST_F(RpAnimTest, InterpolationAtBetweenAndPastKeys) {
  const float pi = 3.14159265f;
  std::vector<std::vector<MbrRwKey>> keys = {
      {Key(0, 0, {0, 0, 0}), Key(1, pi / 2, {2, 0, 0}), Key(3, pi / 2, {2, 4, 0})},
  };
  RtAnimAnimation* anim = ReadAnimation(MbrRwAnimationChunk(3.0f, keys));
  ASSERT_NE(anim, nullptr);
  RtAnimInterpolator* in = RtAnimInterpolatorCreate(1, 36);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->frames[0].q.real, 1.0f);  // identity before any animation
  ASSERT_TRUE(RtAnimInterpolatorSetCurrentAnim(in, anim));
  struct Case {
    float time, angle, x, y;
  };
  // Times 0.5 and 2 both lie halfway between keys, though the gaps are 1 and 2 long: at 2, y = 4 *
  // (2 - 1) / (3 - 1) = 2. Time 7.5 must hold the last key; wrapping to 1.5 would give y = 1. The
  // step to -1 also checks going back after the end was reached.
  for (Case k : {Case{0, 0, 0, 0}, Case{0.5f, pi / 4, 1, 0}, Case{1, pi / 2, 2, 0}, Case{2, pi / 2, 2, 2},
                 Case{3, pi / 2, 2, 4}, Case{7.5f, pi / 2, 2, 4}, Case{-1, 0, 0, 0}}) {
    RtAnimInterpolatorSetCurrentTime(in, k.time);
    const RpHAnimInterpFrame* f = RtAnimInterpolatorGetInterpFrame(in, 0);
    EXPECT_NEAR(2 * std::atan2(f->q.imag.z, f->q.real), k.angle, 1e-5) << k.time;
    EXPECT_NEAR(f->t.x, k.x, 1e-6) << k.time;
    EXPECT_NEAR(f->t.y, k.y, 1e-6) << k.time;
  }
  // Relies on -1 being the last case in the loop.
  EXPECT_EQ(in->currentTime, 0.0f);  // clamped
  RtAnimInterpolator* copy = RtAnimInterpolatorCreate(1, 36);
  RtAnimInterpolatorSetCurrentTime(in, 2.0f);
  ASSERT_TRUE(RtAnimInterpolatorCopy(copy, in));
  EXPECT_EQ(copy->frames[0].t.y, in->frames[0].t.y);
  EXPECT_EQ(copy->currentTime, 2.0f);
  EXPECT_FALSE(RtAnimInterpolatorSetKeyFrameCallBacks(copy, 2));
  RtAnimInterpolator* big = RtAnimInterpolatorCreate(2, 12);
  EXPECT_EQ(big->maxKeyFrameSize, 36);  // the size asked is a minimum
  // Both have a key size of 36 by now, so it is the node count, 2 against 1, that forbids the
  // copy.
  EXPECT_FALSE(RtAnimInterpolatorCopy(big, in));
  RtAnimInterpolatorDestroy(big);
  RtAnimInterpolatorDestroy(copy);
  RtAnimInterpolatorDestroy(in);
  RtAnimAnimationDestroy(anim);
}

TEST_F(RpAnimTest, BlendMayWriteIntoItsFirstInput) {
  RpHAnimInterpFrame a = {{{0, 0, 0}, 1}, {0, 0, 0}};
  RpHAnimInterpFrame b = {{{0, 0, -1}, 0}, {4, 0, 0}};  // 180 degrees, the other hemisphere
  // The result overwrites a, so each part of a must be read before it is replaced. The quaternions
  // are 90 degrees apart, so at 0.5 each weighs sin 45 / sin 90 = 0.7071. Their dot product is 0,
  // which makes both ways round equally short, hence the comparison of z by magnitude.
  RpHAnimKeyFrameBlend(&a, &a, &b, 0.5f);
  EXPECT_NEAR(a.t.x, 2.0f, 1e-6);
  EXPECT_NEAR(std::fabs(a.q.imag.z), std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(a.q.real, std::sqrt(0.5f), 1e-5);  // the shorter way keeps w positive
}

// Node i translated by (1, 0, 0) from its parent, rotated 90 degrees about z at node 1.
void Pose(RpHAnimHierarchy* h) {
  for (RwInt32 i = 0; i < h->numNodes; ++i) h->currentAnim->frames[i] = {{{0, 0, 0}, 1}, {1, 0, 0}};
  // Needs a hierarchy of at least two nodes.
  h->currentAnim->frames[1].q = {{0, 0, std::sqrt(0.5f)}, std::sqrt(0.5f)};
}

TEST_F(RpAnimTest, ChainMatricesMultiplyDownFromTheRootFrame) {
  RwInt32 ids[3] = {10, 11, 12};
  RwUInt32 flags[3] = {0, 0, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(3, flags, ids, 0, 36);
  RwFrame* root = RwFrameCreate();
  RwV3d at = {0, 0, 5};
  RwFrameTranslate(root, &at, rwCOMBINEREPLACE);
  // The hierarchy takes its starting matrix from this frame, so z = 5 reaches the nodes: (1, 0,
  // 5), (2, 0, 5), then (2, 1, 5).
  RpHAnimFrameSetHierarchy(root, h);
  Pose(h);
  ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));
  const RwMatrix* m = h->pMatrixArray;
  EXPECT_NEAR(m[0].pos.x, 1, 1e-6);
  EXPECT_NEAR(m[0].pos.z, 5, 1e-6);
  EXPECT_NEAR(m[1].pos.x, 2, 1e-6);
  EXPECT_NEAR(m[2].pos.x, 2, 1e-6);  // node 1 turned +x into +y
  EXPECT_NEAR(m[2].pos.y, 1, 1e-6);
  EXPECT_NEAR(m[2].right.y, 1, 1e-6);
  RpHAnimHierarchyDestroy(h);
  RwFrameDestroy(root);
}

// 0 -> {1 -> 2, 3}: node 1 pushes (it has a later sibling), 2 pops back to node 0 for node 3.
TEST_F(RpAnimTest, BranchesComeBackToTheirParentThroughTheStack) {
  RwInt32 ids[4] = {1, 2, 3, 4};
  RwUInt32 flags[4] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(4, flags, ids, 0, 36);
  Pose(h);
  // No frame is set, so the chain starts at the origin. Were node 3 taken as a child of node 2, it
  // would land at (2, 2, 0).
  ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));
  const RwMatrix* m = h->pMatrixArray;
  EXPECT_NEAR(m[2].pos.x, 2, 1e-6);
  EXPECT_NEAR(m[2].pos.y, 1, 1e-6);
  EXPECT_NEAR(m[3].pos.x, 2, 1e-6);  // beside node 1, not below node 2
  EXPECT_NEAR(m[3].pos.y, 0, 1e-6);
  RpHAnimHierarchyDestroy(h);
}

TEST_F(RpAnimTest, FrameFlagsWriteTheAttachedFramesAndTheirWorldMatricesFollow) {
  RpClump* arm = ReadClump(MbrRwClumpChunk(MbrRwArm()));
  ASSERT_NE(arm, nullptr);
  RwFrame* bone0 = RpClumpGetFrame(arm)->child;
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(bone0);
  RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  // Fills in pFrame for the nodes; the update needs these links to write its matrices into the
  // bones' frames.
  RpHAnimHierarchyAttach(h);
  EXPECT_EQ(h->pNodeInfo[0].pFrame, bone0);
  RtAnimAnimation* anim = ReadAnimation(MbrRwArmAnimation());
  RtAnimInterpolatorSetCurrentAnim(h->currentAnim, anim);
  RtAnimInterpolatorSetCurrentTime(h->currentAnim, 1.0f);
  RwV3d up = {0, 3, 0};
  RwFrameTranslate(RpClumpGetFrame(arm), &up, rwCOMBINEREPLACE);
  RpHAnimHierarchyUpdateMatrices(h);
  RwFrame* bone2 = bone0->child->child;
  const RwMatrix* ltm = RwFrameGetLTM(bone2);
  EXPECT_NEAR(ltm->pos.x, h->pMatrixArray[2].pos.x, 1e-5);
  EXPECT_NEAR(ltm->pos.y, h->pMatrixArray[2].pos.y, 1e-5);
  EXPECT_NEAR(ltm->pos.y, 3 + 2 * std::sqrt(0.5f), 1e-5);  // bent 45 degrees at the first joint
  RpHAnimHierarchyDestroy(h);
  RtAnimAnimationDestroy(anim);
  RpClumpDestroy(arm);
}

TEST_F(RpAnimTest, CopiedHierarchiesKeepNodesAndIds) {
  RwInt32 ids[2] = {7, 9};
  RwUInt32 flags[2] = {0, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(2, flags, ids, 0, 36);
  // The flags and key size passed here apply to the copy, not the 0 and 36 of the source.
  RpHAnimHierarchy* c = RpHAnimHierarchyCreateFromHierarchy(h, 0x3000, 72);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(RpHAnimIDGetIndex(c, 9), 1);
  EXPECT_EQ(c->pNodeInfo[1].flags, rpHANIMPOPPARENTMATRIX);
  EXPECT_EQ(RpHAnimHierarchyGetFlags(c), 0x3000);
  EXPECT_EQ(c->currentAnim->maxKeyFrameSize, 72);
  EXPECT_EQ(RpHAnimHierarchyCreate(0, nullptr, nullptr, 0, 36), nullptr);
  RpHAnimHierarchyDestroy(c);
  RpHAnimHierarchyDestroy(h);
}

}  // namespace
