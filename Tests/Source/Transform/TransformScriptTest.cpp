// The transform globals as scripts see them: all 50 registered with fitting letters, missing and
// foreign members, compound results, and where a matrix may be copied to.
#include <cstring>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Source/Num/Num.h"
#include "Tests/Source/Transform/TransformTestFixture.h"
#include "Tests/Support/LuaChunk.h"

namespace {

std::vector<std::string> gRefusals;
void RefusalSink(VkLogChannel_, const char* text) {
  gRefusals.push_back(text);
}

class TransformScript : public TransformFixture {
 protected:
  void SetUp() override {
    TransformFixture::SetUp();
    L = VkiScriptStateGet();
    gRefusals.clear();
    VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, RefusalSink);
    VkiTransformModuleRegister();
    VkiQuatModuleRegister();
    VkiNumModuleRegister();
    VkLogSinkSet(VK_LOG_ERROR, saved);
  }
  // Runs source; its results are left at stack indices 1 to the returned count.
  int Run(const std::string& source) {
    lua_settop(L, 0);
    if (LuaSourceLoad(L, source, "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      return -1;
    }
    return lua_gettop(L);
  }
  float Number(int idx) { return static_cast<float>(lua_tonumber(L, idx)); }
  RwV3d Vec(int first) { return RwV3d{Number(first), Number(first + 1), Number(first + 2)}; }

  lua_State* L = nullptr;
};

TEST_F(TransformScript, AllFiftyGlobalsRegister) {
  EXPECT_EQ(gRefusals, std::vector<std::string>{});
  for (int32_t i = 0; i < VKE_TRANSFORM_GLOBAL_QTY; ++i) {
    const char* name = TransformGlobalNameGet(i);
    ASSERT_NE(name, nullptr) << i;
    lua_getglobal(L, name);
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << name;
    lua_settop(L, 0);
  }
  EXPECT_EQ(TransformGlobalNameGet(VKE_TRANSFORM_GLOBAL_QTY), nullptr);
  EXPECT_STREQ(TransformGlobalNameGet(49), "VkgTransformV3dOsToWsRot");
}

// A missing member: number getters give 0, compound getters no values, setters nothing.
TEST_F(TransformScript, MissingMemberGivesNothing) {
  EXPECT_EQ(Run("return VkgTransformAngWsXGet(85), VkgTransformAngPsYGet(85)"), 2);
  EXPECT_EQ(Number(1), 0.0f);
  EXPECT_EQ(Number(2), 0.0f);
  EXPECT_EQ(Run("return VkgTransformPosWsGet(85)"), 0);
  EXPECT_EQ(Run("return VkgTransformOrientGet(85)"), 0);
  EXPECT_EQ(Run("return VkgTransformParentGuidGet(85)"), 1);
  EXPECT_EQ(Number(1), 0.0f);
  EXPECT_EQ(Run("VkgTransformPosWsSet(85, 1, 2, 3) VkgTransformSync(85) "
                "VkgTransformMatrixGet(85, VkgQuatConvertToMatrix(0, 0, 0, 1))"),
            0);
}

// Identifiers of members of other kinds are missing too: nothing is written into their objects
// (a map's object is a bare header here, so a write past it would be caught).
TEST_F(TransformScript, OtherKindsAreMissing) {
  for (uint8_t module : {uint8_t{VKE_MODULE_ID_MAP}, uint8_t{VKE_MODULE_ID_RIG}}) {
    auto* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
    hdr->guidObj = 0x60;
    hdr->module = module;
    VkiWorldMbrSet(hdr);
    EXPECT_EQ(Run("VkgTransformPosWsSet(96, 1, 2, 3) VkgTransformScaleSet(96, 4, 5, 6) "
                  "VkgTransformAngOsXChg(96, 9) return VkgTransformScaleGet(96)"),
              0);
    VkeWorldMbrUnload(0x60);
  }
}

TEST_F(TransformScript, MovesTurnsAndReadsBack) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  ASSERT_EQ(Run("VkgTransformAngWsYSet(16, 90) VkgTransformPosWsSet(16, 1, 2, 3) "
                "VkgTransformPosOsSet(16, 0, 0, 1) VkgTransformPosOsChg(16, 0, 0, 1) "
                "VkgTransformSync(16) return VkgTransformPosWsGet(16)"),
            3);
  EXPECT_TRUE(V3dNear(Vec(1), RwV3d{3.0f, 2.0f, 3.0f})) << "both own-axis moves go along world X";
  EXPECT_TRUE(V3dNear(Frame(hdr).pos, Vec(1), 0.0f));
  EXPECT_TRUE(V3dNear(Frame(hdr).at, RwV3d{1.0f, 0.0f, 0.0f}));
  ASSERT_EQ(Run("return VkgTransformV3dOsToWsRot(16, 0, 0, 1)"), 3);
  EXPECT_TRUE(V3dNear(Vec(1), RwV3d{1.0f, 0.0f, 0.0f}));
  ASSERT_EQ(Run("return VkgTransformV3dOs2WsRot(16, 1, 0, 0)"), 3);
  EXPECT_TRUE(V3dNear(Vec(1), RwV3d{0.0f, 0.0f, -1.0f}));
  ASSERT_EQ(Run("return VkgTransformAngWsYGet(16)"), 1);
  EXPECT_NEAR(Number(1), 90.0f, 1e-3f);
  ASSERT_EQ(Run("return VkgTransformOrientLookAtAngGet(16, 3, 2, 13)"), 3);
  EXPECT_TRUE(V3dNear(Vec(1), RwV3d{0.0f, 0.0f, 0.0f}, 1e-3f));
  EXPECT_EQ(Run("VkgTransformOrientLookAt(16, 3, 9, 9, nil) return VkgTransformAngWsYGet(16)"), 1);
  EXPECT_NEAR(Number(1), 90.0f, 1e-3f) << "a missing mask does nothing";
}

// The copy goes only into a matrix record the quaternion module handed out; nil, numbers and
// forged addresses get nothing written.
TEST_F(TransformScript, MatrixCopiesOnlyIntoHandedOutMatrices) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  ASSERT_EQ(Run("VkgTransformPosWsSet(16, 4, 5, 6) VkgTransformAngWsZSet(16, 30) VkgTransformSync(16) "
                "local m = VkgQuatConvertToMatrix(0, 0, 0, 1) VkgTransformMatrixGet(16, m) "
                "return m, VkgQuatConvertFromMatrix(m)"),
            5);
  const RwMatrix* m = static_cast<const RwMatrix*>(lua_touserdata(L, 1));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::memcmp(m, &Frame(hdr), sizeof(RwMatrix)), 0);
  VkeQuat_ q{{Number(2), Number(3), Number(4)}, Number(5)};
  EXPECT_TRUE(QuatNear(q, TfAxisAngle({0.0f, 0.0f, 1.0f}, 30.0f)));
  EXPECT_EQ(Run("VkgTransformMatrixGet(16, nil) VkgTransformMatrixGet(16, 12) "
                "VkgTransformMatrixGet(16, VkgNumBitSet(nil, 12)) VkgTransformMatrixGet(16, {})"),
            0);
}

TEST_F(TransformScript, ParentIdentifier) {
  Placed(0x20);
  Placed(0x10, {0, 0x20}, 1);
  ASSERT_EQ(Run("return VkgTransformParentGuidGet(16), VkgTransformParentGuidGet(32)"), 2);
  EXPECT_EQ(Number(1), 32.0f);
  EXPECT_EQ(Number(2), 0.0f);
}

}  // namespace
