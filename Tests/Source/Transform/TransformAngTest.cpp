// Turning in the member's own axes, about world and parent axes, look-at and moving along own axes.
#include "Tests/Source/Transform/TransformTestFixture.h"

namespace {

using TransformAng = TransformFixture;

const RwV3d kX{1.0f, 0.0f, 0.0f}, kY{0.0f, 1.0f, 0.0f}, kZ{0.0f, 0.0f, 1.0f};

// Yawed 90 degrees, the own X axis points along world -Z; setting 30 degrees about it drops the yaw.
TEST_F(TransformAng, OwnAxisSetTurnsAboutTheFormerAxisAlone) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  VkiTransformAngWsYSet(hdr, 90.0f);
  VkiTransformAngOsXSet(hdr, 30.0f);
  EXPECT_TRUE(QuatNear(Tf(hdr)->orientWs, TfAxisAngle({0.0f, 0.0f, -1.0f}, 30.0f)));
  VkiTransformAngWsYSet(hdr, 90.0f);
  VkiTransformAngOsZSet(hdr, -45.0f);
  EXPECT_TRUE(QuatNear(Tf(hdr)->orientWs, TfAxisAngle(kX, -45.0f)));
}

// Set turns about X, then the new own Y, then the new own Z; change takes the three own axes once
// before it turns. From no turn, (90, 90, 0) sends the own Z axis to (1, 0, 0) and (0, -1, 0).
TEST_F(TransformAng, OwnAxisTriplesSetAndChange) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwV3d pyr{90.0f, 90.0f, 0.0f};
  VkiTransformAngOsSet(hdr, &pyr);
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, kZ), kX));
  const VkeQuat_ none{{0.0f, 0.0f, 0.0f}, 1.0f};
  VkiTransformOrientSet(hdr, &none);
  VkiTransformAngOsChg(hdr, &pyr);
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, kZ), RwV3d{0.0f, -1.0f, 0.0f}));

  RwV3d roll{0.0f, 0.0f, 90.0f};
  VkiTransformAngOsSet(hdr, &roll);
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, kX), kY));
}

// Only the X own-axis change and the Y world-axis change renormalise.
TEST_F(TransformAng, OnlyTwoChangesRenormalise) {
  struct Case {
    const char* name;
    void (*op)(VkeObjHdrRec_*, float);
    bool normalises;
  } cases[] = {
      {"AngOsXChg", VkiTransformAngOsXChg, true},  {"AngOsYChg", VkiTransformAngOsYChg, false},
      {"AngOsZChg", VkiTransformAngOsZChg, false}, {"AngWsXChg", VkiTransformAngWsXChg, false},
      {"AngWsYChg", VkiTransformAngWsYChg, true},  {"AngWsZChg", VkiTransformAngWsZChg, false},
  };
  for (const Case& c : cases) {
    VkeObjHdrRec_* hdr = Placed(0x10);
    Tf(hdr)->orientWs = VkeQuat_{{0.0f, 0.0f, 0.0f}, 2.0f};
    c.op(hdr, 10.0f);
    float m = VkeQuatModulus(&Tf(hdr)->orientWs);
    EXPECT_NEAR(m, c.normalises ? 1.0f : 2.0f, 1e-5f) << c.name;
    VkeWorldMbrUnload(0x10);
  }
}

TEST_F(TransformAng, WorldAngleReadBack) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  VkiTransformAngWsYSet(hdr, 40.0f);
  EXPECT_NEAR(VkiTransformAngWsYGet(hdr), 40.0f, 1e-3f);
  EXPECT_NEAR(VkiTransformAngWsXGet(hdr), 0.0f, 1e-5f);
  EXPECT_TRUE(V3dNear(*VkiTransformAngWsGet(hdr), RwV3d{0.0f, 40.0f, 0.0f}, 1e-3f));
  VkiTransformAngPsZSet(hdr, -25.0f);
  EXPECT_NEAR(VkiTransformAngPsZGet(hdr), -25.0f, 1e-3f);
}

// The parent-space axis forms turn about the parent's rows; without a parent, about fixed axes.
TEST_F(TransformAng, ParentAxisFormsUseTheParentsRows) {
  VkeObjHdrRec_* parent = Placed(0x20);
  VkiTransformAngWsYSet(parent, 90.0f);
  VkiTransformSync(parent);
  VkeObjHdrRec_* child = Placed(0x10, {0x20}, 0);
  VkiTransformAngPsXSet(child, 30.0f);
  EXPECT_TRUE(QuatNear(Tf(child)->orientPs, TfAxisAngle({0.0f, 0.0f, -1.0f}, 30.0f)));
  VkeObjHdrRec_* alone = Placed(0x11);
  VkiTransformAngPsXSet(alone, 30.0f);
  VkiTransformAngPsYChg(alone, 20.0f);
  VkeQuat_ x = TfAxisAngle(kX, 30.0f), y = TfAxisAngle(kY, 20.0f);
  EXPECT_TRUE(QuatNear(Tf(alone)->orientPs, *VkeQuatProductCross(&y, &x)));
}

TEST_F(TransformAng, LookAt) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwV3d pos{1.0f, 1.0f, 1.0f}, here = pos, all{1.0f, 1.0f, 1.0f};
  VkiTransformPosWsSet(hdr, &pos);
  VkiTransformSync(hdr);
  VkiTransformAngWsXSet(hdr, 20.0f);
  VkiTransformSync(hdr);
  uint32_t flags = Flags(hdr);
  VkeQuat_ before = Tf(hdr)->orientWs;
  VkiTransformOrientLookAt(hdr, &here, &all);
  EXPECT_EQ(Flags(hdr), flags) << "a target at the member's own position changes nothing";
  EXPECT_TRUE(QuatNear(Tf(hdr)->orientWs, before, 0.0f));
  EXPECT_TRUE(V3dNear(*VkiTransformOrientLookAtAngGet(hdr, &here), RwV3d{0.0f, 0.0f, 0.0f}, 0.0f));

  RwV3d target{2.0f, 5.0f, 2.0f}, yawOnly{0.0f, 1.0f, 0.0f};
  VkiTransformOrientLookAt(hdr, &target, &yawOnly);
  EXPECT_TRUE(QuatNear(Tf(hdr)->orientWs, TfAxisAngle(kY, 45.0f)))
      << "yaw replaces the orientation, pitch lost";

  RwV3d level{2.0f, 1.0f + std::sqrt(2.0f), 2.0f};
  VkiTransformOrientLookAt(hdr, &level, &all);
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, kZ), RwV3d{0.5f, std::sqrt(0.5f), 0.5f}))
      << "the own Z axis points at the target";
  RwV3d ang = *VkiTransformOrientLookAtAngGet(hdr, &level);
  EXPECT_NEAR(ang.x, -45.0f, 1e-3f);
  EXPECT_NEAR(ang.y, 45.0f, 1e-3f);
  EXPECT_EQ(ang.z, 0.0f);
}

// Moving along own axes: the set form is the change form, so two steps of (0, 0, 1) on a member
// yawed 90 degrees move it two units along world X.
TEST_F(TransformAng, OwnAxisMovesAddUp) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  VkiTransformAngWsYSet(hdr, 90.0f);
  VkiTransformPosOsSet(hdr, &kZ);
  VkiTransformPosOsSet(hdr, &kZ);
  EXPECT_TRUE(V3dNear(Tf(hdr)->posWs, RwV3d{2.0f, 0.0f, 0.0f}));
  VkiTransformPosOsChg(hdr, &kZ);
  EXPECT_TRUE(V3dNear(Tf(hdr)->posWs, RwV3d{3.0f, 0.0f, 0.0f}));
  VkeQuat_ spin = TfAxisAngle(kZ, 90.0f);
  VkiTransformOrientChg(hdr, &spin);
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, kX), kY)) << "the change turns in the member's own axes";
}

}  // namespace
