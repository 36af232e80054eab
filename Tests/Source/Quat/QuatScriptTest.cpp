// The quat globals as scripts see them: every registration accepted, the swapped multiplication and
// the matrix addresses scripts may hand back.
#include <cmath>
#include <string>

#include "Source/Num/Num.h"
#include "Source/Quat/Quat.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// A global whose letters do not fit its function's types is not registered, so it reads as nil.
class QuatScriptFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    VkiQuatModuleRegister();
    VkiNumModuleRegister();
  }
};

}  // namespace

TEST_F(QuatScriptFixture, AllGlobalsRegister) {
  const char* names[] = {"Add",
                         "Sub",
                         "Scale",
                         "Negate",
                         "Conjugate",
                         "Modulus",
                         "ModulusSqr",
                         "Normalize",
                         "Inverse",
                         "ProductCross",
                         "ProductDot",
                         "QuatV3dMul",
                         "V3dQuatMul",
                         "RotAxisAngleDeg",
                         "RotAxisAngleRad",
                         "ConvertFromAxisAngleDeg",
                         "ConvertFromAxisAngleRad",
                         "ConvertFromEulerAngDeg",
                         "ConvertToEulerAngDeg",
                         "ConvertFromMatrix",
                         "ConvertToMatrix",
                         "ConvertToMatrixScaled",
                         "ConvertFromLookAt",
                         "AngleDegExtract",
                         "AngleRadExtract",
                         "AxisExtract",
                         "Blend",
                         "Squad",
                         "Exp",
                         "Log",
                         "Pow"};
  for (const char* name : names) EXPECT_FALSE(GlobalIsNil((std::string("VkgQuat") + name).c_str())) << name;
}

// Both multiplications take (q, v) from scripts; (v, 0) (x) q differs from q (x) (v, 0) in the sign
// of the cross product: for q = (0, 0, 1, 0) and v = (1, 0, 0) they give (0, -1, 0, 0) and (0, 1, 0, 0).
TEST_F(QuatScriptFixture, VectorFirstProductTakesTheQuaternionFirst) {
  ASSERT_EQ(Run("return VkgQuatV3dQuatMul(0, 0, 1, 0, 1, 0, 0)"), 4);
  EXPECT_EQ(Number(1), 0.0f);
  EXPECT_EQ(Number(2), -1.0f);
  EXPECT_EQ(Number(3), 0.0f);
  EXPECT_EQ(Number(4), 0.0f);
  ASSERT_EQ(Run("return VkgQuatQuatV3dMul(0, 0, 1, 0, 1, 0, 0)"), 4);
  EXPECT_EQ(Number(2), 1.0f);
}

// Only the matrix records handed out by the conversions are read back; a forged address gives the
// script nothing rather than a read through it.
TEST_F(QuatScriptFixture, FromMatrixReadsOnlyHandedOutRecords) {
  ASSERT_EQ(Run("return VkgQuatConvertFromMatrix(VkgQuatConvertToMatrix(0, 1, 0, 0))"), 4);
  EXPECT_EQ(Number(2), 1.0f);
  EXPECT_EQ(Number(4), 0.0f);
  ASSERT_EQ(Run("return VkgQuatConvertFromMatrix(VkgQuatConvertToMatrixScaled(0, 0, 0, 1, 2, 1, 1))"), 4);
  EXPECT_EQ(Number(4), 0.5f * std::sqrt(5.0f)) << "row scale is kept: 1 + trace is 5";
  EXPECT_EQ(Run("return VkgQuatConvertFromMatrix(VkgNumBitSet(nil, 12))"), 0);
  EXPECT_EQ(Run("return VkgQuatConvertFromMatrix(nil)"), 0);
}
