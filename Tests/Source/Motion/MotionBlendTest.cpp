// Motion blending: replacing and mixing into the blending hierarchy, mirroring, the head copy with
// retargeting into the visible hierarchy, and ranges that do not fit.
#include "Tests/Source/Motion/MotionTestMembers.h"
#include "Source/Quat/Quat.h"

namespace {

RpHAnimInterpFrame* Frame(RpHAnimHierarchy* h, int32_t k) {
  return RtAnimInterpolatorGetInterpFrame(h->currentAnim, k);
}

// Half way through a 2 s motion of 90 degrees: node i is at (i + 1, (i + 1) / 2, 0), turned 45
// degrees about z.
constexpr float kS45 = 0.382683432f, kC45 = 0.923879533f;

TEST_F(MotionTest, FullRatioReplacesAndPartialRatioMixes) {
  Hierarchies();
  ASSERT_NE(Load({0x710, 2.0f, 0}), 0u);
  ASSERT_EQ(Start(0x710), 1);
  Step(1.0f);
  VkiMotionListBlend(&list_, blending_, visible_, kRig);
  for (int32_t k = 0; k < 4; ++k) {
    const float x = float(k + 1);
    EXPECT_FLOAT_EQ(Frame(blending_, k)->t.x, x);
    EXPECT_FLOAT_EQ(Frame(blending_, k)->t.y, x / 2);
    EXPECT_NEAR(Frame(blending_, k)->q.imag.z, kS45, 1e-6f);
    EXPECT_NEAR(Frame(blending_, k)->q.real, kC45, 1e-6f);
  }
  // r = 0.5 from the identity: half the translation's y and half the turn.
  for (int32_t k = 0; k < 4; ++k) *Frame(blending_, k) = {{{0, 0, 0}, 1}, {float(k + 1), 0, 0}};
  list_->weight = 0.5f;
  VkiMotionListBlend(&list_, blending_, visible_, kRig);
  EXPECT_FLOAT_EQ(Frame(blending_, 2)->t.y, 0.75f);
  EXPECT_NEAR(Frame(blending_, 2)->q.imag.z, 0.195090322f, 1e-6f);  // 22.5 degrees
  // The visible hierarchy takes B's frames; its matrices follow.
  EXPECT_FLOAT_EQ(Frame(visible_, 2)->t.y, 0.75f);
  EXPECT_NE(visible_->pMatrixArray[0].pos.x, 0.0f);
}

TEST_F(MotionTest, MirroredFrames) {
  Hierarchies();
  ASSERT_NE(Load({0x710, 2.0f, 0}), 0u);
  ASSERT_EQ(Start(0x710), 1);
  Step(1.0f);
  list_->mirror = 1;
  const RpHAnimInterpFrame src[4] = {*RtAnimInterpolatorGetInterpFrame(list_->rwInterpPtr, 0),
                                     *RtAnimInterpolatorGetInterpFrame(list_->rwInterpPtr, 1),
                                     *RtAnimInterpolatorGetInterpFrame(list_->rwInterpPtr, 2),
                                     *RtAnimInterpolatorGetInterpFrame(list_->rwInterpPtr, 3)};
  VkiMotionListBlend(&list_, blending_, visible_, kRig);
  // Node 0: x reflected about c, y and z through offsets that cancel.
  const float c = -0.228490993f;
  EXPECT_EQ(Frame(blending_, 0)->t.x, c - (src[0].t.x - c));
  EXPECT_EQ(Frame(blending_, 0)->t.y, 45.7059288f + (src[0].t.y - 45.7059288f));
  // Node 1: y negated.
  EXPECT_EQ(Frame(blending_, 1)->t.y, -src[1].t.y);
  // Rotations: d = q (x) qRef^-1 reflected, then times qRef.
  const VkeQuat_ ref1 = {{-0.5f, -0.5f, 0.5f}, 0.5f};
  VkeQuat_ inv = ref1;
  VkeQuatInverse(&inv);
  const VkeQuat_ q1 = {src[1].q.imag, src[1].q.real};
  VkeQuat_ d = *VkeQuatProductCross(&q1, &inv);
  d.imag.y = -d.imag.y, d.real = -d.real;
  const VkeQuat_ want = *VkeQuatProductCross(&d, &ref1);
  EXPECT_FLOAT_EQ(Frame(blending_, 1)->q.imag.x, want.imag.x);
  EXPECT_FLOAT_EQ(Frame(blending_, 1)->q.real, want.real);
  // Node 2 takes its partner's (3) frame with y, qy and qw negated, and 3 takes 2's.
  EXPECT_EQ(Frame(blending_, 2)->t.x, src[3].t.x);
  EXPECT_EQ(Frame(blending_, 2)->t.y, -src[3].t.y);
  EXPECT_EQ(Frame(blending_, 2)->q.real, -src[3].q.real);
  EXPECT_EQ(Frame(blending_, 3)->t.x, src[2].t.x);
}

TEST_F(MotionTest, HeadCopyRetargetsBoneLengths) {
  VkiWorldMbrDestroyAll();
  ASSERT_NE(RigLoad(RigIo(kRig, 3.0f, {2, 0.5f, 1})), 0u);
  ASSERT_NE(RigLoad(RigIo(kMotionRig, 1.0f, {1, 1, 1}, true)), 0u);
  ASSERT_NE(MemberBytesLoad(kOwner, LeafBytes(kOwner)), 0u);
  Hierarchies();
  ASSERT_NE(Load({0x710, 2.0f, 1}), 0u);
  ASSERT_EQ(Start(0x710), 1);
  Step(1.0f);
  Step(1.0f);  // held at its end: node i at (i + 1, i + 1, 0)
  VkiMotionListBlend(&list_, blending_, visible_, kRig);
  EXPECT_FLOAT_EQ(Frame(visible_, 0)->t.x, 2.0f);  // root scale (2, 0.5, 1)
  EXPECT_FLOAT_EQ(Frame(visible_, 0)->t.y, 0.5f);
  EXPECT_FLOAT_EQ(Frame(visible_, 1)->t.x, 6.0f);  // R's offset / M's offset: 3
  EXPECT_FLOAT_EQ(Frame(visible_, 1)->t.y, 6.0f);
  EXPECT_FLOAT_EQ(Frame(visible_, 3)->t.x, 12.0f);
  EXPECT_FLOAT_EQ(Frame(visible_, 3)->t.y, 4.0f);   // M's y offset is 0: left as it is
  EXPECT_FLOAT_EQ(Frame(blending_, 1)->t.x, 2.0f);  // B keeps the motion's own lengths
}

TEST_F(MotionTest, RangesThatDoNotFitAreNotMixed) {
  Hierarchies();
  struct Case {
    const char* what;
    MotionSpec spec;
    bool mirror;
    std::vector<int32_t> touched;  // B's nodes the motion writes
  } cases[] = {
      {"absent node id", {0x710, 2.0f, 0, 0.0f, 0.0f, 2, 9}, false, {}},
      {"base + n beyond B", {0x711, 2.0f, 0, 0.0f, 0.0f, 4, 3}, false, {2, 3}},
      {"mirror partner outside the range", {0x712, 2.0f, 0, 0.0f, 0.0f, 2, 2}, true, {1}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Load(c.spec), 0u) << c.what;
    ASSERT_EQ(Start(c.spec.guid), 1);
    list_->mirror = c.mirror ? 1 : 0;
    Step(2.0f);
    for (int32_t k = 0; k < 4; ++k) {
      *Frame(blending_, k) = {{{0, 0, 0}, 1}, {-5, -5, -5}};
      *Frame(visible_, k) = {{{0, 0, 0}, 1}, {-5, -5, -5}};
    }
    VkiMotionListBlend(&list_, blending_, visible_, kRig);
    for (int32_t k = 0; k < 4; ++k) {
      const bool touched = std::find(c.touched.begin(), c.touched.end(), k) != c.touched.end();
      EXPECT_EQ(Frame(blending_, k)->t.z != -5.0f, touched) << c.what << " node " << k;
      EXPECT_EQ(Frame(visible_, k)->t.z != -5.0f, touched) << c.what << " node " << k;
    }
    VkiMotionListFree(&list_);
  }
}

}  // namespace
