// Registering globals under the script owner tag, and calls that reach the right parameters.
#include <cstdlib>
#include <new>
#include <vector>

#include "Base/Log.h"
#include "Tests/Source/Script/ScriptNewCount.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// {====================================================================== registration
std::vector<uint32_t> gLogModules;  // the owner tag's module at each logged error
// Ignores the message and samples the owner tag at the moment of logging, which is the only time a
// refused registration can be seen to carry the script tag.
void ModuleSink(VkLogChannel_, const char*) {
  gLogModules.push_back(VkiWorldMbrCurModuleGet());
}

// Names the function that ran last: 1 First, 2 Second, 3 TakesInt, 4 Restart. It stays 0 when
// nothing was called.
int gWhich = 0;
void First() {
  gWhich = 1;
}
void Second() {
  gWhich = 2;
}
void TakesInt(int32_t) {
  gWhich = 3;
}

class ScriptRegFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    gWhich = 0;
    gLogModules.clear();
    // The previous sink is kept so that TearDown can put it back; the sink is process-wide and
    // would otherwise go on filling gLogModules in other tests.
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ModuleSink);
    // A tag other than script makes it visible when a registration forgets to restore the tag.
    VkiWorldMbrCurModuleSet(VKE_MODULE_ID_CAMERA);
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    VkiWorldMbrCurModuleSet(VKE_MODULE_ID_UNKNOWN);
    ScriptFixture::TearDown();
  }
  VkLogSink savedSink_ = nullptr;
};

TEST_F(ScriptRegFixture, RegisteredGlobalIsCallable) {
  VkiScriptCallInReg(First, "VkgFirst", "");
  ASSERT_EQ(Run("return VkgFirst()"), 0);
  EXPECT_EQ(gWhich, 1);
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), VKE_MODULE_ID_CAMERA);
}

TEST_F(ScriptRegFixture, SecondRegistrationWins) {
  VkiScriptCallInReg(First, "VkgWhich", "");
  // The Vke and Vki forms write the same global, so the later one replaces the earlier whichever
  // form is used.
  VkeScriptCallInReg(Second, "VkgWhich", "");
  Run("VkgWhich()");
  EXPECT_EQ(gWhich, 2);
}

// Refusals are logged while the owner tag says script (35), and the tag is restored afterwards.
TEST_F(ScriptRegFixture, RefusedRegistrationLeavesNoGlobalAndRestoresTag) {
  // Three separate reasons for refusal: x is not a known letter, f does not match an int32_t
  // parameter, and ii names two parameters where the function has one.
  VkiScriptCallInReg(TakesInt, "VkgBadLetter", "x");
  VkiScriptCallInReg(TakesInt, "VkgBadType", "f");
  VkiScriptCallInReg(TakesInt, "VkgBadCount", "ii");
  EXPECT_TRUE(GlobalIsNil("VkgBadLetter"));
  EXPECT_TRUE(GlobalIsNil("VkgBadType"));
  EXPECT_TRUE(GlobalIsNil("VkgBadCount"));
  EXPECT_EQ(gLogModules,
            (std::vector<uint32_t>{VKE_MODULE_ID_SCRIPT, VKE_MODULE_ID_SCRIPT, VKE_MODULE_ID_SCRIPT}));
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), VKE_MODULE_ID_CAMERA);
}

TEST_F(ScriptRegFixture, WithoutStateNothingHappens) {
  VkiScriptShellQuit();
  VkiScriptCallInReg(First, "VkgFirst", "");
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), VKE_MODULE_ID_CAMERA);
  VkiScriptShellBoot();
  // The fixture's pointer belonged to the state that was just closed and must be fetched again
  // before use.
  L = VkiScriptStateGet();
  EXPECT_TRUE(GlobalIsNil("VkgFirst"));
}

// Setting gWhich last proves that both shell calls returned to this function.
void Restart() {
  VkiScriptShellQuit();
  VkiScriptShellBoot();
  gWhich = 4;
}

// An engine function a script called cannot close the state that runs the script.
TEST_F(ScriptRegFixture, StateStaysOpenUnderARunningScript) {
  VkiScriptCallInReg(Restart, "VkgRestart", "");
  // The returned 7 shows that the script carried on after the refused restart. The state pointer
  // must be unchanged, and the two shell calls in Restart are expected to leave two logged errors.
  ASSERT_EQ(Run("VkgRestart() return 7"), 1);
  EXPECT_EQ(gWhich, 4);
  EXPECT_EQ(VkiScriptStateGet(), L);
  EXPECT_EQ(gLogModules.size(), 2u);
}

// A closure over the shared body without the registration's upvalues does nothing.
TEST_F(ScriptRegFixture, ClosureWithoutUpvaluesReturnsNothing) {
  // The name goes on the stack first because lua_settable takes the key from below the value.
  lua_pushstring(L, "bare");
  lua_pushcclosure(L, ScriptCallIn, 0);
  lua_settable(L, LUA_GLOBALSINDEX);
  // Two upvalues of the wrong kinds: a string where the registration keeps its own first upvalue,
  // and a pointer where the encoded signature string belongs.
  lua_pushstring(L, "swapped");
  lua_pushstring(L, "aa");
  lua_pushlightuserdata(L, &gWhich);
  lua_pushcclosure(L, ScriptCallIn, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
  EXPECT_EQ(Run("return bare()"), 0);
  EXPECT_EQ(Run("return swapped()"), 0);
}

// A registration's own first upvalue is not enough: the second must be the encoded signature.
TEST_F(ScriptRegFixture, ClosureWhoseSecondUpvalueIsNoStringCallsNothing) {
  VkiScriptCallInReg(First, "VkgFirst", "");
  lua_pushstring(L, "noSig");
  lua_pushstring(L, "VkgFirst");
  lua_gettable(L, LUA_GLOBALSINDEX);
  // Borrows the genuine first upvalue from a registered closure, so that only the second one is
  // wrong.
  ASSERT_NE(lua_getupvalue(L, -1, 1), nullptr);
  // Drops the closure from under its upvalue, leaving the new global's name and the upvalue in the
  // order the next calls need.
  lua_remove(L, -2);
  // Lua's lua_isstring also accepts numbers, so 5 probes the case that a looser check would let
  // through.
  lua_pushnumber(L, 5);
  lua_pushcclosure(L, ScriptCallIn, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
  EXPECT_EQ(Run("return noSig()"), 0);
  EXPECT_EQ(gWhich, 0);
}
// }======================================================================

// {====================================================================== parameters
struct Seen {
  std::vector<float> floats;
  std::vector<int64_t> others;
  int calls = 0;
} gSeen;

const RwV3d* GfV(uint32_t guid, float f) {
  // Static because the bridge reads the components through the returned pointer after this
  // function has ended.
  static RwV3d out;
  gSeen.others.push_back(guid);
  gSeen.floats.push_back(f);
  ++gSeen.calls;
  out = RwV3d{static_cast<float>(guid), f, -1.5f};
  return &out;
}

// Common 64-bit calling conventions pass floats and integers in separate registers, so a mix-up in
// either sequence shows as a shifted value in its list.
void Fifiif(float a, int32_t b, float c, int32_t d, int32_t e, float f) {
  gSeen.floats = {a, c, f};
  gSeen.others = {b, d, e};
  ++gSeen.calls;
}

// Eight non-float parameters around three floats, as the longest signatures have.
void Ggiffggvqfg(uint32_t g1, uint32_t g2, int32_t i, float f1, float f2, uint32_t g3, uint32_t g4,
                 const RwV3d* v, const VkeQuat_* q, float f3, uint32_t g5) {
  gSeen.floats = {f1, f2, f3, v->x, v->y, v->z, q->imag.x, q->imag.y, q->imag.z, q->real};
  gSeen.others = {g1, g2, i, g3, g4, g5};
  ++gSeen.calls;
}

// Eight floats fill the float argument registers of the System V x86-64 convention exactly, while
// eight integers exceed its six and spill to the stack.
void EightAndEight(float f1, int32_t i1, float f2, int32_t i2, float f3, int32_t i3, float f4, int32_t i4,
                   float f5, int32_t i5, float f6, int32_t i6, float f7, int32_t i7, float f8, int32_t i8) {
  gSeen.floats = {f1, f2, f3, f4, f5, f6, f7, f8};
  gSeen.others = {i1, i2, i3, i4, i5, i6, i7, i8};
  ++gSeen.calls;
}

// The vector is taken by non-const pointer and the others by const pointer; both forms must be
// accepted for compound letters.
void Compounds(const RwRGBA* c, const RwRect* r, const VkeClockHmscRec_* t, const VkeClockYmdRec_* d,
               const RwV2d* p, RwV3d* v, const VkeQuat_* q, const VkiClockTsRec* ts) {
  gSeen.others = {c->red,  c->green,  c->blue,   c->alpha,       r->x,    r->y,     r->w,   r->h,
                  t->hour, t->minute, t->second, t->centisecond, d->year, d->month, d->day, ts->usec};
  gSeen.floats = {p->x, p->y, v->x, v->y, v->z, q->imag.x, q->imag.y, q->imag.z, q->real};
  ++gSeen.calls;
}

class ScriptCallFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    // The record is global, so counts and values of an earlier test would carry over without this.
    gSeen = Seen{};
    VkiScriptCallInReg(GfV, "VkgGfV", "gf>v");
    VkiScriptCallInReg(Fifiif, "VkgFifiif", "fifiif");
    VkiScriptCallInReg(Ggiffggvqfg, "VkgLong", "ggiffggvqfg");
    VkiScriptCallInReg(EightAndEight, "VkgEight", "fifififififififi");
    VkiScriptCallInReg(Compounds, "VkgCompounds", "crtdpvqT");
  }
};

TEST_F(ScriptCallFixture, MemberTableAndFloatReachTheirParameters) {
  // The g letter takes the identifier from the table's first element, 18. The v result then
  // spreads over three script values, which is why Run reports 3.
  ASSERT_EQ(Run("t0012 = {18, \"ball\"}\nreturn VkgGfV(t0012, 2.5)"), 3);
  EXPECT_EQ(gSeen.others, (std::vector<int64_t>{18}));
  EXPECT_EQ(gSeen.floats, (std::vector<float>{2.5f}));
  EXPECT_EQ(Number(1), 18.0f);
  EXPECT_EQ(Number(2), 2.5f);
  EXPECT_EQ(Number(3), -1.5f);
}

TEST_F(ScriptCallFixture, WrongValueCountCallsNothing) {
  EXPECT_EQ(Run("return VkgGfV(1, 2.5, 3)"), 0);
  EXPECT_EQ(Run("return VkgGfV(1)"), 0);
  // The eight compounds of this signature need 4 + 4 + 4 + 3 + 2 + 3 + 4 + 2 = 26 values, so three
  // are refused although each is a number.
  EXPECT_EQ(Run("return VkgCompounds(1, 2, 3)"), 0);
  EXPECT_EQ(gSeen.calls, 0);
}

TEST_F(ScriptCallFixture, InterleavedFloatsAndIntegers) {
  ASSERT_EQ(Run("return VkgFifiif(1.5, 2, 3.5, 4, 5, 6.5)"), 0);
  EXPECT_EQ(gSeen.floats, (std::vector<float>{1.5f, 3.5f, 6.5f}));
  EXPECT_EQ(gSeen.others, (std::vector<int64_t>{2, 4, 5}));
}

TEST_F(ScriptCallFixture, EightNonFloatParameters) {
  // The vector takes 6 to 8 and the quaternion 9 to 12, so these 16 values fill 11 parameters. An
  // unnamed table such as {2} serves as an identifier too.
  ASSERT_EQ(Run("return VkgLong(1, {2}, -3, 0.5, 1.5, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2.5, 13)"), 0);
  EXPECT_EQ(gSeen.floats, (std::vector<float>{0.5f, 1.5f, 2.5f, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(gSeen.others, (std::vector<int64_t>{1, 2, -3, 4, 5, 13}));
}

TEST_F(ScriptCallFixture, EightFloatsAndEightIntegers) {
  ASSERT_EQ(Run("return VkgEight(0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8)"), 0);
  EXPECT_EQ(gSeen.floats, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}));
  EXPECT_EQ(gSeen.others, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Each compound consumes its own number of script values and narrows its components.
TEST_F(ScriptCallFixture, CompoundArguments) {
  // Bytes wrap, so 511 becomes 255, -1 becomes 255 and 300 becomes 44. Rectangle fields drop the
  // fraction and clamp: -6.5 becomes -6 and 3e9 becomes 2147483647.
  ASSERT_EQ(Run("return VkgCompounds(511, 128.9, -1, 0,   -5, -6.5, 7, 3e9,   23, 59, 300, 99,"
                "  2026, 12, 26,   0.5, -0.5,   1, 2, 3,   4, 5, 6, 7,   -2, 4294967295)"),
            0);
  // The first timestamp value fills the high 32 bits and the second the low 32: -8589934592 +
  // 4294967295 = -4294967297.
  const int64_t ts = (int64_t{-2} * (int64_t{1} << 32)) + 0xFFFFFFFFll;
  EXPECT_EQ(gSeen.others, (std::vector<int64_t>{255, 128, 255, 0, -5, -6, 7, 2147483647, 23, 59, 44, 99, 2026,
                                                12, 26, ts}));
  EXPECT_EQ(gSeen.floats, (std::vector<float>{0.5f, -0.5f, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ScriptCallFixture, CompoundWithNonNumberComponentCallsNothing) {
  // The count is the full 26, so only the type of the quaternion's last component can stop the
  // call.
  EXPECT_EQ(Run("return VkgCompounds(1,1,1,1, 1,1,1,1, 1,1,1,1, 1,1,1, 1,1, 1,1,1, 1,1,1,'x', 1,1)"), 0);
  EXPECT_EQ(gSeen.calls, 0);
}
// }======================================================================

}  // namespace

// {====================================================================== allocation
// Counts the engine's C++ allocations while a test window is open (the bridge makes none per call).
namespace {
int32_t AddInts(int32_t a, int32_t b) {
  return a + b;
}
}  // namespace

namespace {

TEST_F(ScriptRegFixture, CallsAllocateNothing) {
  VkiScriptCallInReg(AddInts, "VkgAddInts", "ii>i");
  // Each step computes i + (x - i), which is x again, so the result stays 0 however many calls are
  // made.
  Load("local x = 0 for i = 1, 10000 do x = VkgAddInts(i, x - i) end return x");
  // A threshold of zero makes Lua collect at once, giving the memory reading below a clean start.
  lua_setgcthreshold(L, 0);
  int kbBefore = lua_getgccount(L);
  gNewCount = 0;
  // The window spans only the call, keeping allocations by the loader and the test framework out
  // of the count.
  gNewCounting = true;
  lua_call(L, 0, 1);
  gNewCounting = false;
  EXPECT_EQ(gNewCount, 0);
  EXPECT_EQ(Number(-1), 0);
  EXPECT_LE(lua_getgccount(L), kbBefore);
}

}  // namespace
// }======================================================================
