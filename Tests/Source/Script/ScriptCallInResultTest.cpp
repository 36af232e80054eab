// What registered globals hand back: one value per scalar letter, compounds as components, tables.
#include <cstdio>
#include <vector>

#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Registers small functions with fixed results under the result letters, calls them from script
// and compares what arrives as text. Results runs a call as a return statement and Describe turns
// each stack value into a type tag plus its value, so a wrong type fails as surely as a wrong
// number. The identifier tests set gGuid first and then create or replace the global table that
// Guid may resolve to.
int8_t S8() {
  return -56;
}
// 200 and the -56 of S8 are the same byte, 0xC8, so mixing up the signed and unsigned letters
// changes the result.
uint8_t U8() {
  return 200;
}
int16_t S16() {
  return -2;
}
uint16_t U16() {
  return 65535;
}
int32_t S32() {
  return -7;
}
// The top bit is set: read as signed, this would reach the script as -2147483648.
uint32_t U32() {
  return 0x80000000u;
}
float F() {
  return 0.25f;
}
// Returns 2 rather than 1 to show that a nonzero integer becomes a real boolean under the ?
// letter.
int32_t True() {
  return 2;
}
bool False() {
  return false;
}
const char* NullString() {
  return nullptr;
}
// Only its address matters; Describe compares pointers with it.
int gAnchor = 0;
void* Addr() {
  return &gAnchor;
}
uint32_t gGuid = 0;
uint32_t Guid() {
  return gGuid;
}

// The compound functions return pointers, so their values are static and outlive the call.
const RwRGBA* Colour() {
  static const RwRGBA c{255, 128, 0, 255};
  return &c;
}
const RwRect* Rect() {
  static const RwRect r{-5, -600, 7, -8};
  return &r;
}
const VkiClockTsRec* Ts() {
  // 0x80000100 is 2147483904, which is exact even in single precision, so the test can compare all
  // its digits.
  static const VkiClockTsRec ts = VkiClockTsMake(-3, 0x80000100u);
  return &ts;
}
const VkeClockYmdRec_* Ymd() {
  static const VkeClockYmdRec_ d{2026, 12, 26};
  return &d;
}
const VkeQuat_* Quat() {
  static const VkeQuat_ q{{0.5f, -0.5f, 1}, 2};
  return &q;
}
const RwV3d* Missing() {
  return nullptr;
}

// Its result points into its own argument, whose only other reference the script dropped.
const char* Echo(const char* s) {
  return s;
}

class ScriptResultFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    VkiScriptCallInReg(S8, "S8", ">b");
    VkiScriptCallInReg(U8, "U8", ">B");
    VkiScriptCallInReg(S16, "S16", ">w");
    VkiScriptCallInReg(U16, "U16", ">W");
    VkiScriptCallInReg(S32, "S32", ">i");
    VkiScriptCallInReg(U32, "U32", ">I");
    VkiScriptCallInReg(F, "F", ">f");
    VkiScriptCallInReg(True, "True", ">?");
    VkiScriptCallInReg(False, "False", ">?");
    VkiScriptCallInReg(NullString, "NullString", ">s");
    VkiScriptCallInReg(Addr, "Addr", ">a");
    VkiScriptCallInReg(Guid, "Guid", ">g");
    VkiScriptCallInReg(Colour, "Colour", ">c");
    VkiScriptCallInReg(Rect, "Rect", ">r");
    VkiScriptCallInReg(Ts, "Ts", ">T");
    VkiScriptCallInReg(Ymd, "Ymd", ">d");
    VkiScriptCallInReg(Quat, "Quat", ">q");
    VkiScriptCallInReg(Missing, "Missing", ">v");
    VkiScriptCallInReg(Echo, "Echo", "s>s");
  }

  // The results of `call` as the script sees them, one text each, such as "n:-56", "b:true".
  std::vector<std::string> Results(const char* call) {
    std::string source = std::string("return ") + call;
    int n = Run(source.c_str());
    std::vector<std::string> out;
    for (int k = 1; k <= n; ++k) out.push_back(Describe(k));
    return out;
  }

  std::string Describe(int idx) {
    char text[64];
    switch (lua_type(L, idx)) {
      case LUA_TNUMBER:
        // Ten significant digits keep values such as 2147483904 out of exponent form.
        std::snprintf(text, sizeof text, "n:%.10g", static_cast<double>(Number(idx)));
        return text;
      case LUA_TBOOLEAN:
        return lua_toboolean(L, idx) ? "b:true" : "b:false";
      case LUA_TSTRING:
        return std::string("s:") + lua_tostring(L, idx);
      case LUA_TLIGHTUSERDATA:
        return lua_touserdata(L, idx) == &gAnchor ? "a:anchor" : "a:other";
      default:
        return lua_typename(L, lua_type(L, idx));
    }
  }
};

using Texts = std::vector<std::string>;

TEST_F(ScriptResultFixture, ScalarLetters) {
  EXPECT_EQ(Results("S8()"), Texts{"n:-56"});
  EXPECT_EQ(Results("U8()"), Texts{"n:200"});
  EXPECT_EQ(Results("S16()"), Texts{"n:-2"});
  EXPECT_EQ(Results("U16()"), Texts{"n:65535"});
  EXPECT_EQ(Results("S32()"), Texts{"n:-7"});
  EXPECT_EQ(Results("U32()"), Texts{"n:2147483648"});
  EXPECT_EQ(Results("F()"), Texts{"n:0.25"});
  EXPECT_EQ(Results("True()"), Texts{"b:true"});
  EXPECT_EQ(Results("False()"), Texts{"b:false"});
  // A null string still counts as one result, nil, unlike a null compound, which gives none.
  EXPECT_EQ(Results("NullString()"), Texts{"nil"});
  EXPECT_EQ(Results("Addr()"), Texts{"a:anchor"});
}

TEST_F(ScriptResultFixture, CompoundLetters) {
  EXPECT_EQ(Results("Colour()"), (Texts{"n:255", "n:128", "n:0", "n:255"}));
  EXPECT_EQ(Results("Rect()"), (Texts{"n:-5", "n:-600", "n:7", "n:-8"}));
  EXPECT_EQ(Results("Ts()"), (Texts{"n:-3", "n:2147483904"}));
  EXPECT_EQ(Results("Ymd()"), (Texts{"n:2026", "n:12", "n:26"}));
  EXPECT_EQ(Results("Quat()"), (Texts{"n:0.5", "n:-0.5", "n:1", "n:2"}));
}

// The script gets an empty result list, not three nils for the three components of the vector.
TEST_F(ScriptResultFixture, NullCompoundGivesNoResults) {
  EXPECT_EQ(Results("Missing()"), Texts{});
}

TEST_F(ScriptResultFixture, IdentifierIsTheMemberTableWhenThereIsOne) {
  gGuid = 0x12;
  EXPECT_EQ(Results("Guid()"), Texts{"n:18"});
  EXPECT_EQ(Results("Guid() == nil"), Texts{"b:false"});
  Run("t0012 = {18, \"ball\"}");
  EXPECT_EQ(Results("Guid() == t0012"), Texts{"b:true"});
  gGuid = 0x10012;  // only the low 16 bits name the table
  EXPECT_EQ(Results("Guid() == t0012"), Texts{"b:true"});
  // A global with the right name that is not a table is passed over, and the plain number comes
  // back.
  Run("t0012 = 5");
  gGuid = 0x12;
  EXPECT_EQ(Results("Guid()"), Texts{"n:18"});
}

TEST_F(ScriptResultFixture, LookupLeavesNothingBehind) {
  // The table name holds four lower-case hex digits, so 0xab is looked up as t00ab.
  Run("t00ab = {171}");
  gGuid = 0xab;
  lua_settop(L, 0);
  lua_getglobal(L, "Guid");
  // LUA_MULTRET keeps whatever the call returns, so a value left over from the table lookup would
  // raise the count above 1.
  lua_call(L, 0, LUA_MULTRET);
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(lua_type(L, 1), LUA_TTABLE);
}

// The argument's only reference is the call's own stack slot; the result is copied while it lives.
TEST_F(ScriptResultFixture, StringResultPointingIntoItsArgument) {
  // Joining the halves at run time builds a string that no constant in the chunk keeps alive.
  EXPECT_EQ(Results("Echo('ab' .. 'cd')"), Texts{"s:abcd"});
  EXPECT_EQ(Results("Echo(12345.6)"), Texts{"s:12346"});
}

}  // namespace
