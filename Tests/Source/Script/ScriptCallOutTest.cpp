// Calls from the engine into member scripts: arguments, result destinations, errors, owner tag.
#include <cstdarg>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Drives calls from the engine into script functions named after a member, such as f0012 for 0x12,
// and checks both directions of the value passing. A signature lists argument letters, then > and
// result letters, whose destinations follow the arguments as pointers. Logged errors are collected
// here, while ExpectRestored checks after a call that the owner tag and the Lua stack are back
// where they were. The tests define their script functions with Run and read script-side effects
// back the same way.
std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

uint32_t gTagGuid = 0, gTagModule = 0;
// Called from inside a script, it samples the owner tag while the engine's call is still in
// progress.
void TagRecord() {
  gTagGuid = VkiWorldMbrCurGuidGet();
  gTagModule = VkiWorldMbrCurModuleGet();
}

class ScriptCallOutFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    gErrors.clear();
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
    // These two values differ from what the calls under test set, so a tag left behind cannot pass
    // for a restored one.
    VkiWorldMbrCurGuidSet(0x777);
    VkiWorldMbrCurModuleSet(VKE_MODULE_ID_CAMERA);
    VkiScriptCallInReg(TagRecord, "TagRecord", "");
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    VkiWorldMbrCurGuidSet(0);
    VkiWorldMbrCurModuleSet(0);
    ScriptFixture::TearDown();
  }
  // The owner tag and the stack are as they were before the call.
  void ExpectRestored() {
    EXPECT_EQ(VkiWorldMbrCurGuidGet(), 0x777u);
    EXPECT_EQ(VkiWorldMbrCurModuleGet(), VKE_MODULE_ID_CAMERA);
    EXPECT_EQ(lua_gettop(L), 0);
  }
  VkLogSink savedSink_ = nullptr;
};

TEST_F(ScriptCallOutFixture, ArgumentsReachTheEntryFunction) {
  Run("t0034 = {52}\n"
      "function f0012(...) got = arg end");
  // Run leaves its results on the stack, and ExpectRestored wants it empty, so it is cleared
  // before the call.
  lua_settop(L, 0);
  const RwRGBA colour{255, 128, 0, 7};
  const VkiClockTsRec ts = VkiClockTsMake(-1, 5);
  // The space in the signature takes no value. The colour spreads into four script values and the
  // timestamp into two, so ten C++ values become the 14 that got.n reports. 0x34 arrives as the
  // table t0034, while 0x99 has no table and stays a number.
  VkiScriptCallOut(0x12, 0, "ibfs?ga cTg", -7, 200, 2.5f, "abc", 1, 0x34u, nullptr, &colour, &ts, 0x99);
  ExpectRestored();
  ASSERT_EQ(Run("return got[1], got[2], got[3], got[4], got[5], got[6] == t0034, got[7],"
                " got[8], got[9], got[10], got[11], got[12], got[13], got[14], got.n"),
            15);
  // 200 does not fit the signed byte letter b and wraps to 200 - 256 = -56.
  const float expected[] = {-7, -56, 2.5f};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Number(k + 1), expected[k]);
  EXPECT_STREQ(lua_tostring(L, 4), "abc");
  EXPECT_TRUE(lua_toboolean(L, 5));
  EXPECT_TRUE(lua_toboolean(L, 6));
  // A null address arrives as a light userdata holding null, not as nil.
  EXPECT_EQ(lua_type(L, 7), LUA_TLIGHTUSERDATA);
  EXPECT_EQ(lua_touserdata(L, 7), nullptr);
  const float rest[] = {255, 128, 0, 7, -1, 5, 0x99, 14};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Number(k + 8), rest[k]) << k;
}

TEST_F(ScriptCallOutFixture, ResultsFillTheirDestinations) {
  Run("function f0012(n) return n + 1, 'name', {18, 'x0034'}, 300, 1, 2, 3, true, -1 end");
  lua_settop(L, 0);
  int32_t i = 0;
  const char* s = nullptr;
  uint32_t g = 0;
  uint8_t b = 0;
  RwV3d v{};
  bool flag = false;
  uint32_t u = 9;
  // The count of 9 is in script values, not destinations: the vector takes three of them. The
  // identifier comes from the table's text 'x0034', not its 18; 300 wraps to 44 in a byte, and -1
  // clamps to 0 for the unsigned letter.
  VkiScriptCallOut(0x12, 9, "i>isgBv?I", 41, &i, &s, &g, &b, &v, &flag, &u);
  EXPECT_EQ(i, 42);
  EXPECT_STREQ(s, "name");
  EXPECT_EQ(g, 0x34u);
  EXPECT_EQ(b, 44);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.z, 3);
  EXPECT_TRUE(flag);
  EXPECT_EQ(u, 0u);
  ExpectRestored();
}

// Missing or unconvertible results leave their destinations as they were.
TEST_F(ScriptCallOutFixture, UnconvertedResultsKeepTheirValues) {
  Run("function f0012() return 'x', 5, '18' end");
  lua_settop(L, 0);
  int32_t i = -1;
  // Starts out as a known non-null address, so a write of null or of 5 would be noticed.
  void* a = &i;
  uint32_t g = 7;
  float f = 0.5f;
  RwRGBA c{1, 2, 3, 4};
  // Eight values are requested but the script returns three. The first three have the wrong type
  // for i, a and g, and nothing arrives for f and the four colour components.
  VkiScriptCallOut(0x12, 8, ">iagfc", &i, &a, &g, &f, &c);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(a, &i);
  EXPECT_EQ(g, 7u);  // a numeric string is no identifier
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(c.alpha, 4);
  ExpectRestored();
}

TEST_F(ScriptCallOutFixture, OwnerTagIsTheCalledMemberDuringTheCall) {
  Run("function f0012() TagRecord() end");
  lua_settop(L, 0);
  VkiScriptCallOut(0x12, 0, "");
  EXPECT_EQ(gTagGuid, 0x12u);
  EXPECT_EQ(gTagModule, VKE_MODULE_ID_SCRIPT);
  ExpectRestored();
}

TEST_F(ScriptCallOutFixture, ScriptErrorsAreLoggedWithTheMember) {
  // Calling a nil local raises a runtime error whose message names boom, which the log must carry
  // along with the member's number.
  Run("function f0012() local boom boom() end");
  lua_settop(L, 0);
  int32_t i = 5;
  VkiScriptCallOut(0x12, 1, ">i", &i);
  VkiScriptCallOut(0x13, 0, "");  // no entry function at all
  EXPECT_EQ(i, 5);
  ASSERT_EQ(gErrors.size(), 2u);
  EXPECT_NE(gErrors[0].find("0012"), std::string::npos) << gErrors[0];
  EXPECT_NE(gErrors[0].find("boom"), std::string::npos) << gErrors[0];
  EXPECT_NE(gErrors[1].find("0013"), std::string::npos) << gErrors[1];
  ExpectRestored();
  EXPECT_EQ(Run("return 1 + 1"), 1);  // the state is still usable
}

TEST_F(ScriptCallOutFixture, ValuesThatDoNotFitTheirLettersCallNothing) {
  Run("calls = 0 function f0012() calls = calls + 1 end");
  lua_settop(L, 0);
  float f = 0;
  VkiScriptCallOut(0x12, 1, ">i", &f);   // a float destination for an integer
  VkiScriptCallOut(0x12, 0, "s", 5);     // an integer for a string
  VkiScriptCallOut(0x12, 0, "ii", 5);    // too few values
  VkiScriptCallOut(0x12, 0, "i", 5, 6);  // too many
  // Each of the four mismatched calls logs one error, and the script's own counter below proves
  // that none of them entered the function.
  EXPECT_EQ(gErrors.size(), 4u);
  ASSERT_EQ(Run("return calls"), 1);
  EXPECT_EQ(Number(1), 0);
}

TEST_F(ScriptCallOutFixture, ShutdownScriptRunsByName) {
  Run("function bye() byeCalled = true end");
  // The function is found by its plain global name, without the f and hex digits of a member's
  // entry function.
  VkiScriptShellShutdownScriptCall("bye");
  ASSERT_EQ(Run("return byeCalled"), 1);
  EXPECT_TRUE(lua_toboolean(L, 1));
}

TEST_F(ScriptCallOutFixture, ModuleGlobals) {
  // Puts the module's own globals in place; the script below depends on them.
  VkiScriptModuleRegister();
  Run("garbage = {} garbage = nil");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run("VkgScriptGarbageCollect() VkgScriptSymbolsDump()"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(out.rfind("Lua globals table dump start:\n", 0), 0u) << out;
  EXPECT_NE(out.find("\nVkgScriptSymbolsDump\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Lua globals table dump end.\n\nLua registry table dump start:\n"), std::string::npos);
  EXPECT_GT(VkiScriptMemUsageGet(), 0);
}

}  // namespace

namespace {

// A caller that passes its values as C varargs, as a C-style declaration of the call would.
void CallOutC(uint32_t guid, int32_t resultQty, const char* signature, ...) {
  va_list values;
  va_start(values, signature);
  // C varargs promote float to double and small integers to int, so the values have to be read by
  // their promoted types as the letters direct.
  ScriptCallOutVa(guid, resultQty, signature, values);
  va_end(values);
}

TEST_F(ScriptCallOutFixture, VarargsCallersPassValuesByLetter) {
  Run("function f0012(id, f, s, n) seen = {id, f, s, n} return id ~= 7, 1, 2, 300, 4 end");
  lua_settop(L, 0);
  int32_t answer = 5;
  RwRGBA colour{};
  uint32_t big = 0x90000000u;
  // Five results are one boolean and four colour components. The identifier is not 7, so answer
  // becomes 1, and blue, the third component, wraps from 300 to 44.
  CallOutC(0x12, 5, "Ifsb>?c", big, 0.5, "txt", -3, &answer, &colour);
  ExpectRestored();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(colour.blue, 44);
  ASSERT_EQ(Run("return seen[1], seen[2], seen[3], seen[4]"), 4);
  // 0x90000000 must stay positive; read as a signed integer it would come out negative.
  EXPECT_EQ(Number(1), 2415919104.0f);
  EXPECT_EQ(Number(2), 0.5f);
  EXPECT_STREQ(lua_tostring(L, 3), "txt");
  EXPECT_EQ(Number(4), -3);
}

}  // namespace
