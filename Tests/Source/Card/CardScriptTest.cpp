// The card globals as scripts see them: all 56 registered, conversions through the bridge, the
// constant answers and refused slots.
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Tests/Source/Card/CardTestFixture.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Runs short Lua chunks through the script bridge and checks what they leave on the Lua stack,
// where results are numbered from 1. Set-up stacks a card fixture on top of the script fixture and
// collects error messages logged during registration in gErrors, which the first test expects to
// stay empty. The typed-value test sets mCardState by hand instead of going through a save and a
// load, so one buffer is written and then read back without any card job.
std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

class CardScriptTest : public ScriptFixture {
 protected:
  // The script fixture comes first because registration needs its Lua state. gErrors is cleared
  // after the card set-up and the sink is swapped just around the registration, so messages from
  // other steps do not count.
  void SetUp() override {
    ScriptFixture::SetUp();
    cards_.SetUpCards();
    gErrors.clear();
    saved_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
    VkiCardModuleRegister();
    VkLogSinkSet(VK_LOG_ERROR, saved_);
  }
  void TearDown() override {
    cards_.TearDownCards();
    ScriptFixture::TearDown();
  }
  // The card fixture's set-up without its own test body.
  struct Cards : CardFixture {
    void SetUpCards() { SetUp(); }
    void TearDownCards() { TearDown(); }
    // TestBody is pure virtual in gtest, so the struct could not be a member without this
    // override.
    void TestBody() override {}
  } cards_;
  VkLogSink saved_ = nullptr;
};

TEST_F(CardScriptTest, All56GlobalsRegisterWithFittingTypes) {
  EXPECT_EQ(gErrors, std::vector<std::string>{});
  int globals = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The key's type is tested before lua_tostring, which would turn a number key into a string in
    // place and confuse the next lua_next.
    globals += lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "VkgCard", 7) == 0;
    // Pops the value and leaves the key, which lua_next needs to go on.
    lua_settop(L, -2);
  }
  EXPECT_EQ(globals, 56);
}

TEST_F(CardScriptTest, ConstantAnswersAndRefusedSlots) {
  ASSERT_EQ(Run("return VkgCardSysSlotQtyGet(), VkgCardSysSlotUnFormat(0), VkgCardSysSlotUnFormat(7), "
                "VkgCardSysSerialIdChk(2), VkgCardSysSlotAccessBegin(2), VkgCardSysSlotValidChk(3), "
                "VkgCardSysSlotSizeFreeGet(-1), VkgCardResultGet()"),
            8);
  EXPECT_EQ(Number(1), 2.0f);
  EXPECT_TRUE(lua_toboolean(L, 2));
  EXPECT_TRUE(lua_toboolean(L, 3));
  EXPECT_FALSE(lua_toboolean(L, 4));
  EXPECT_FALSE(lua_toboolean(L, 5));
  EXPECT_FALSE(lua_toboolean(L, 6));
  EXPECT_EQ(Number(7), 0.0f);
  EXPECT_EQ(Number(8), 0.0f);
  // The refused access of slot 2 must not have started a job.
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
}

// Before any completed read every typed read gives its zero value; outside an open write every
// typed write is refused.
TEST_F(CardScriptTest, TypedValuesThroughTheBridge) {
  // Lua cuts a call in the middle of a list to one result but expands the last one, so five calls
  // give 4 + 3 = 7 results.
  ASSERT_EQ(Run("return VkgCardBufferReadInt32(), VkgCardBufferReadReal(), VkgCardBufferReadStr(), "
                "VkgCardBufferReadStrFixLength(4), VkgCardBufferReadV3d()"),
            7);
  EXPECT_EQ(Number(1), 0.0f);
  EXPECT_EQ(Number(2), 0.0f);
  EXPECT_STREQ(lua_tostring(L, 3), "");
  EXPECT_STREQ(lua_tostring(L, 4), "");
  EXPECT_EQ(Number(5), 0.0f);
  ASSERT_EQ(Run("return VkgCardBufferWriteInt32(1), VkgCardBufferWriteStr('x'), VkgCardBufferWriteV2d(1, 2)"),
            3);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(lua_toboolean(L, i)) << i;

  mCardState = CARD_STATE_WRITE_OPEN;
  ASSERT_EQ(
      Run("return VkgCardBufferWriteInt8(-3), VkgCardBufferWriteUInt16(70000), "
          "VkgCardBufferWriteReal(2.5), VkgCardBufferWriteV2d(1.5, -4), VkgCardBufferWriteV3d(7, 8, 9), "
          "VkgCardBufferWriteStr('saved'), VkgCardBufferWriteStrFixLength('abcdef', 3), "
          "VkgCardBufferWriteUInt32(4000000000)"),
      8);
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(lua_toboolean(L, i)) << i;
  mCardState = CARD_STATE_READ_DONE;
  // Reading has to start again at the first value, and the reads below follow the order of the
  // writes because the buffer is read in sequence.
  ASSERT_TRUE(VkeCardBufferRewind());
  ASSERT_EQ(Run("local a = VkgCardBufferReadInt8() local b = VkgCardBufferReadUInt16() "
                "local c = VkgCardBufferReadReal() local x, y = VkgCardBufferReadV2d() "
                "local p, q, r = VkgCardBufferReadV3d() "
                "return a, b, c, x, y, r, VkgCardBufferReadStr(), VkgCardBufferReadStrFixLength(3), "
                "VkgCardBufferReadUInt32()"),
            9);
  EXPECT_EQ(Number(1), -3.0f);
  EXPECT_EQ(Number(2), float(70000 & 0xFFFF));  // the bridge hands over the low 16 bits
  EXPECT_EQ(Number(3), 2.5f);
  EXPECT_EQ(Number(4), 1.5f);
  EXPECT_EQ(Number(5), -4.0f);
  EXPECT_EQ(Number(6), 9.0f);
  EXPECT_STREQ(lua_tostring(L, 7), "saved");
  EXPECT_STREQ(lua_tostring(L, 8), "abc");
  EXPECT_EQ(Number(9), 4000000000.0f);
}

}  // namespace
