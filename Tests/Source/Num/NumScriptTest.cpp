// The num globals as scripts see them: every registration accepted, words and draws through the bridge.
#include <string>

#include "Base/Log.h"
#include "Source/Num/Num.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// The count lives at file scope because the sink is a plain function with no context argument;
// SetUp clears it for each test.
int gErrors = 0;
void CountingSink(VkLogChannel_, const char*) {
  ++gErrors;
}

class NumScriptFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    gErrors = 0;
    // The sink goes in before the registration, so a refused global is counted. The old sink is
    // kept because it is shared by the whole process and TearDown has to put it back.
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, CountingSink);
    VkiNumModuleRegister();
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    ScriptFixture::TearDown();
  }

  VkLogSink savedSink_ = nullptr;
};

}  // namespace

TEST_F(NumScriptFixture, AllGlobalsRegister) {
  const char* names[] = {"BitCheck",
                         "BitGet",
                         "BitSet",
                         "BitClear",
                         "Ceil",
                         "Floor",
                         "Exp",
                         "Fabs",
                         "Fmod",
                         "Log",
                         "Log10",
                         "Sqrt",
                         "RealWholeGet",
                         "RealFractionGet",
                         "RandSeedSet",
                         "RandSuiteSeedSet",
                         "RandUInt32Get",
                         "RandSuiteUInt32Get",
                         "RandRealGet",
                         "RandSuiteRealGet",
                         "RandRangeRealGet",
                         "RandSuiteRangeRealGet",
                         "RandRangeUInt32Get",
                         "RandSuiteRangeUInt32Get",
                         "RandRangeUInt8Get",
                         "RandUInt8Get",
                         "RandUInt8Seed"};
  EXPECT_EQ(gErrors, 0);
  // The names are listed without their common prefix, which is added here; a missing global is
  // reported by its short name.
  for (const char* name : names) EXPECT_FALSE(GlobalIsNil((std::string("VkgNum") + name).c_str())) << name;
}

TEST_F(NumScriptFixture, WordsAndDrawsThroughTheBridge) {
  // A nil word counts as 0, so setting bit 1 gives 2, and bit 33 is taken modulo 32 and finds it.
  // In the next script, bit 39 is bit 7 in the same way, so the clear undoes the set.
  ASSERT_EQ(Run("return VkgNumBitCheck(VkgNumBitSet(nil, 1), 33)"), 1);
  EXPECT_TRUE(lua_toboolean(L, 1));
  ASSERT_EQ(Run("return VkgNumBitCheck(VkgNumBitClear(VkgNumBitSet(nil, 7), 39), 7)"), 1);
  EXPECT_FALSE(lua_toboolean(L, 1));
  ASSERT_EQ(Run("VkgNumRandSeedSet(1) return VkgNumRandUInt32Get()"), 1);
  // A float keeps 24 significant bits, so values this large are multiples of 256: 0xe2450886
  // arrives as 0xe2450900.
  EXPECT_EQ(Number(1), static_cast<float>(0xe2450886u)) << "script numbers are single precision";
  ASSERT_EQ(Run("VkgNumRandSuiteSeedSet(2, 4357) return VkgNumRandSuiteUInt32Get(2)"), 1);
  EXPECT_EQ(Number(1), static_cast<float>(0xd13c8af5u));
  ASSERT_EQ(Run("VkgNumRandUInt8Seed(5) return VkgNumRandUInt8Get()"), 1);
  EXPECT_EQ(Number(1), 146.0f);
  // A negative root is answered with -1 and is not an error, so the log count must still be 0 at
  // the end.
  ASSERT_EQ(Run("return VkgNumSqrt(-4)"), 1);
  EXPECT_EQ(Number(1), -1.0f);
  EXPECT_EQ(gErrors, 0);
}
