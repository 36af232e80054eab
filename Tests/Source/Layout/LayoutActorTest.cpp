// Layouts hanging members from a real actor: the bind-pose correction takes the inverse-bind
// matrix of the named bone of the actor's skin, and is left out where it does not apply.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Source/Actor/Actor.h"
#include "Source/Area/Area.h"
#include "Source/Layout/Layout.h"
#include "Source/Motion/Motion.h"
#include "Source/Quat/Quat.h"
#include "Source/Transform/Transform.h"
#include "Tests/Source/Model/ModelTestMembers.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/MbrWriter/MbrMotion.h"

namespace {

constexpr uint32_t kModel = 0xA60, kActor = 0xA70, kMember = 0xA80, kPlain = 0xA81, kOther = 0xA82,
                   kScratch = 0xA83, kLayout = 0xA90;

// Skin-to-bone rows (right, up, at, pos): a quarter turn about +z for bone 1, one about +x for
// bone 0; bone 2 keeps the arm's plain offset.
constexpr std::array<float, 16> kTurnZ = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1};
constexpr std::array<float, 16> kTurnX = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};

VkeQuat_ QuatOf(const std::array<float, 16>& r) {
  RwMatrix m{};
  m.right = {r[0], r[1], r[2]};
  m.up = {r[4], r[5], r[6]};
  m.at = {r[8], r[9], r[10]};
  m.pos = {r[12], r[13], r[14]};
  return *VkeQuatConvertFromMatrix(&m);
}

VkeQuat_ Mul(const VkeQuat_& a, const VkeQuat_& b) {
  return *VkeQuatProductCross(&a, &b);
}

float Distance(const VkeQuat_& a, const VkeQuat_& b) {
  return std::fabs(a.imag.x - b.imag.x) + std::fabs(a.imag.y - b.imag.y) + std::fabs(a.imag.z - b.imag.z) +
         std::fabs(a.real - b.real);
}

class LayoutActorTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    VkiWorldModuleBoot();  // the renderer world actors join; the modules boot again after it
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
    VkiTransformModuleBoot();
    VkiMotionModuleBoot();
    VkiActorModuleBoot();
    VkiAreaModuleBoot();
    VkiLayoutModuleBoot();
    MbrRwClump arm = MbrRwArm();
    arm.geometries[0].skin.skinToBone[0] = kTurnX;
    arm.geometries[0].skin.skinToBone[1] = kTurnZ;
    ASSERT_NE(Load(kModel, arm), 0u);
    MbrMember a(VKE_MODULE_ID_ACTOR);
    a.RefList({kModel});
    MbrActorIo io;
    io.guid = kActor;
    io.modelId = 0;
    MbrActorRecord(a, io);
    ASSERT_NE(MemberBytesLoad(kActor, a.Bytes()), 0u);
    AreaLoad(kMember, true);
    AreaLoad(kPlain, false);
    AreaLoad(kOther, false);
    AreaLoad(kScratch, false);
  }
  void TearDown() override {
    ModelTest::TearDown();
    VkiWorldModuleQuit();
  }
  // withSlot: the record reserves a parent slot (an empty first entry of its reference list).
  static void AreaLoad(uint32_t guid, bool withSlot) {
    MbrMember m(VKE_MODULE_ID_AREA);
    MbrSpatialIo s;
    if (withSlot) {
      m.RefList({0});
      s.parentId = 0;
    }
    MbrAreaRecord(m, guid, -1, s);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static uint32_t Attach(uint32_t member, uint32_t parent, int32_t bone, RwV3d pyr) {
    MbrLayoutMbr r;
    r.memberId = 0;
    r.attached = 1;
    r.parentGuid = parent;
    r.boneId = bone;
    r.pyr = pyr;
    MbrMember m(VKE_MODULE_ID_LAYOUT);
    m.RefList({member});
    MbrLayoutRecord(m, kLayout, -1, -1, {r});
    return MemberBytesLoad(kLayout, m.Bytes());
  }
  static VkeQuat_ OrientPs(uint32_t guid) { return VkiTransformGet(VkiWorldMbrGet(guid))->orientPs; }
};

TEST_F(LayoutActorTest, BindPoseCorrectionFromTheActorsSkin) {
  VkeObjHdrRec_* actor = VkiWorldMbrGet(kActor);
  ASSERT_EQ(VkiActorHierarchyMatrixIbmGet(actor, 1)->right.y, 1.0f) << "the skin holds the turned matrix";
  const RwV3d pyr = {0, 90, 0};
  VkeTransformAngPsSet(kScratch, &pyr);
  const VkeQuat_ base = OrientPs(kScratch);
  // The two orders differ, so the table tells a swapped product apart.
  ASSERT_GT(Distance(Mul(base, QuatOf(kTurnZ)), Mul(QuatOf(kTurnZ), base)), 0.5f);
  struct Case {
    const char* what;
    uint32_t member, parent;
    int32_t bone;
    const std::array<float, 16>* ibm;  // null: no correction
  } cases[] = {
      {"the named bone's inverse bind", kMember, kActor, 1, &kTurnZ},
      {"bone 0 is corrected too", kMember, kActor, 0, &kTurnX},
      {"a bone outside the skin gives the identity", kMember, kActor, 3, nullptr},
      {"a negative bone gives the identity", kMember, kActor, -1, nullptr},
      {"a parent that is not an actor", kMember, kOther, 1, nullptr},
      {"no reserved parent slot", kPlain, kActor, 1, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Attach(c.member, c.parent, c.bone, pyr), 0u) << c.what;
    const VkeQuat_ want = c.ibm != nullptr ? Mul(base, QuatOf(*c.ibm)) : base;
    const VkeQuat_ got = OrientPs(c.member);
    EXPECT_LT(Distance(got, want), 1e-5f) << c.what << ": (" << got.imag.x << ", " << got.imag.y << ", "
                                          << got.imag.z << ", " << got.real << ")";
    EXPECT_EQ(VkeTransformParentGuidGet(c.member), c.member == kPlain ? 0u : c.parent) << c.what;
    VkiWorldMbrUnload(kLayout);
  }
}

}  // namespace
