// Opcode families run from hand-assembled chunks in both byte orders.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// Runs hand-assembled instruction sequences through the interpreter and checks the values or error
// messages they leave on the Lua stack, once from a big-endian and once from a little-endian
// chunk. A test fills a ProtoSpec, sets the globals its code looks up, and passes it to Run, which
// serializes, loads and calls it. Tests that need a non-number argument or a function stored under
// a global name load the chunk themselves. Results are mostly read by index from 1, so the stack
// has to be empty before Run, and tests that run several chunks clear it in between.
class LuaVm : public ::testing::TestWithParam<bool> {
 protected:
  // Must stay declared before L: members are initialized in declaration order, and L copies s.L.
  State s;
  lua_State* L = s.L;

  // Loads spec in this test's byte order and calls it with the numbers args; returns the
  // call status and leaves the results (or the message) on the stack.
  int Run(const ProtoSpec& spec, std::vector<float> args = {}) {
    int st = LoadBytes(L, BuildChunk(spec, GetParam()));
    EXPECT_EQ(st, 0) << TopString(L);
    // EXPECT_EQ records a failure but carries on, so this return keeps the error message from
    // being called as if it were the function.
    if (st != 0) return st;
    for (float a : args) lua_pushnumber(L, a);
    return lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, 0);
  }

  // Values that are not numbers read as 0 here, so tests that expect nil use lua_isnil instead.
  std::vector<float> Numbers() {
    std::vector<float> out;
    for (int i = 1; i <= lua_gettop(L); i++) out.push_back(lua_tonumber(L, i));
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(ByteOrder, LuaVm, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

// Not a real power: 2 and 10 give 2010, which shows that both operands arrived and in which order.
int PowStub(lua_State* L) {
  lua_pushnumber(L, lua_tonumber(L, 1) * 1000 + lua_tonumber(L, 2));
  return 1;
}

// Three distinct results let a test see whether an open call kept all of them and in order.
int Three(lua_State* L) {
  lua_pushnumber(L, 7);
  lua_pushnumber(L, 8);
  lua_pushnumber(L, 9);
  return 3;
}

// Pads a missing key with nil, which starts the traversal. At the end lua_next pops the key and
// pushes nothing, so a nil is pushed to tell the loop to stop.
int NextOf(lua_State* L) {
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

TEST_P(LuaVm, ArithmeticWithRegistersConstantsAndCoercion) {
  ProtoSpec f;
  f.maxstack = 10;
  f.k = {Num(7), Num(2), Str("10"), Num(0.25f)};
  // K(n) names constant n where a plain number names a register. Registers 0 and 1 hold 7 and 2,
  // and registers 2 to 8 receive the results, the string "10" being converted to give 17. RETURN
  // with B = 8 passes seven values from register 2 on.
  f.code = {ABx(OP_LOADK, 0, 0),        ABx(OP_LOADK, 1, 1),    ABC(OP_ADD, 2, 0, 1), ABC(OP_SUB, 3, 0, K(1)),
            ABC(OP_MUL, 4, K(0), 1),    ABC(OP_DIV, 5, 0, 1),   ABC(OP_UNM, 6, 0, 0), ABC(OP_ADD, 7, 0, K(2)),
            ABC(OP_MUL, 8, K(3), K(3)), ABC(OP_RETURN, 2, 8, 0)};
  ASSERT_EQ(Run(f), 0) << TopString(L);
  EXPECT_EQ(Numbers(), (std::vector<float>{9, 5, 14, 3.5f, -7, 17, 0.0625f}));
}

TEST_P(LuaVm, PowCallsTheGlobalPowFunctionAndFailsWithoutIt) {
  ProtoSpec f;
  f.k = {Num(2), Num(10)};
  f.code = {ABC(OP_POW, 0, K(0), K(1)), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(Run(f), LUA_ERRRUN);
  // The spec sets no source and no line info, which the message shows as "?:0:".
  EXPECT_EQ(TopString(L), "?:0: `__pow' (`^' operator) is not a function");
  // Drops the message so that the second run has its result at index 1.
  lua_settop(L, 0);
  lua_register(L, "__pow", PowStub);
  ASSERT_EQ(Run(f), 0) << TopString(L);
  EXPECT_EQ(lua_tonumber(L, 1), 2010);
}

TEST_P(LuaVm, ArithmeticOnATableNamesTheVariable) {
  ProtoSpec f;
  f.source = "@arith.lua";
  f.lineinfo = {3, 4, 4};
  f.k = {Str("t"), Num(1)};
  f.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_ADD, 1, 0, K(1)), ABC(OP_RETURN, 1, 2, 0)};
  lua_newtable(L);
  lua_setglobal(L, "t");
  ASSERT_EQ(Run(f), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "arith.lua:4: attempt to perform arithmetic on global `t' (a table value)");
}

// (a < b, a <= b, a == b, a and b) through the test-and-jump shapes the compiler emits.
ProtoSpec CompareSpec() {
  ProtoSpec f;
  f.numparams = 2;
  f.maxstack = 6;
  // A comparison that agrees with its A takes the jump behind it; otherwise the jump is skipped.
  // For 1 < 2 the jump passes over the first LOADBOOL to the one loading true; for 3 < 2 the first
  // loads false and its C skips the second. EQ has A = 0, so its two loads are swapped. TEST skips
  // its jump when a is truthy, and MOVE then copies b.
  f.code = {ABC(OP_LT, 1, 0, 1),   AsBx(OP_JMP, 0, 1), ABC(OP_LOADBOOL, 2, 0, 1), ABC(OP_LOADBOOL, 2, 1, 0),
            ABC(OP_LE, 1, 0, 1),   AsBx(OP_JMP, 0, 1), ABC(OP_LOADBOOL, 3, 0, 1), ABC(OP_LOADBOOL, 3, 1, 0),
            ABC(OP_EQ, 0, 0, 1),   AsBx(OP_JMP, 0, 1), ABC(OP_LOADBOOL, 4, 1, 1), ABC(OP_LOADBOOL, 4, 0, 0),
            ABC(OP_TEST, 5, 0, 0), AsBx(OP_JMP, 0, 1), ABC(OP_MOVE, 5, 1, 0),     ABC(OP_RETURN, 2, 5, 0)};
  return f;
}

TEST_P(LuaVm, ComparisonJumpsAndTest) {
  struct Case {
    float a, b;
    // The equal pair tells < from <=, and the negative fractions are in reverse order of their
    // magnitude.
    bool lt, le, eq;
  } cases[] = {{1, 2, true, true, false},
               {2, 2, false, true, true},
               {3, 2, false, false, false},
               {-0.5f, -0.25f, true, true, false}};
  for (const Case& c : cases) {
    lua_settop(L, 0);
    ASSERT_EQ(Run(CompareSpec(), {c.a, c.b}), 0) << TopString(L);
    EXPECT_EQ(lua_toboolean(L, 1), c.lt) << c.a << " < " << c.b;
    EXPECT_EQ(lua_toboolean(L, 2), c.le) << c.a << " <= " << c.b;
    EXPECT_EQ(lua_toboolean(L, 3), c.eq) << c.a << " == " << c.b;
    EXPECT_EQ(lua_tonumber(L, 4), c.b);  // a is truthy: `a and b' is b
  }
}

TEST_P(LuaVm, ComparingMixedTypesRaisesTheOrderError) {
  ProtoSpec f;
  f.k = {Num(1), Str("x")};
  // The operands are compared before the jump is considered, so the error is raised whichever way
  // the test would have gone.
  f.code = {ABC(OP_LT, 1, K(0), K(1)), AsBx(OP_JMP, 0, 0), ABC(OP_RETURN, 0, 1, 0)};
  ASSERT_EQ(Run(f), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "?:0: attempt to compare number with string");
}

TEST_P(LuaVm, TablesSetListFlushesAndOpenSetList) {
  ProtoSpec f;
  // A full batch needs registers 1 to 32 at once, on top of the table in register 0.
  f.maxstack = 40;
  // Constant i - 1 holds the number i, so K(4) further down is 5.
  for (int i = 1; i <= 34; i++) f.k.push_back(Num(static_cast<float>(i)));
  f.k.push_back(Str("x"));      // 34
  f.k.push_back(Str("three"));  // 35
  f.code.push_back(ABC(OP_NEWTABLE, 0, 0, 0));
  for (int i = 1; i <= 32; i++) f.code.push_back(ABx(OP_LOADK, i, i - 1));
  // Items are stored in batches of 32. The operand holds the last item's index minus one: 31 gives
  // batch start 0 and 31 % 32 + 1 = 32 items, while 33 below gives start 32 and two items.
  f.code.push_back(ABx(OP_SETLIST, 0, 31));  // items 1..32
  f.code.push_back(ABx(OP_LOADK, 1, 32));
  f.code.push_back(ABx(OP_LOADK, 2, 33));
  f.code.push_back(ABx(OP_SETLIST, 0, 33));            // items 33..34
  f.code.push_back(ABC(OP_SETTABLE, 0, K(34), K(4)));  // t.x = 5
  f.code.push_back(ABC(OP_GETTABLE, 1, 0, K(34)));
  f.code.push_back(ABC(OP_NEWTABLE, 2, 0, 0));  // {1, three()}
  f.code.push_back(ABx(OP_LOADK, 3, 0));
  f.code.push_back(ABx(OP_GETGLOBAL, 4, 35));
  // C = 0 keeps every result and leaves the stack top after the last one. SETLISTO takes its item
  // count from that top, so nothing may come between the two.
  f.code.push_back(ABC(OP_CALL, 4, 1, 0));
  f.code.push_back(ABx(OP_SETLISTO, 2, 0));
  f.code.push_back(ABC(OP_RETURN, 0, 4, 0));
  lua_register(L, "three", Three);
  ASSERT_EQ(Run(f), 0) << TopString(L);
  for (int i = 1; i <= 34; i++) {
    lua_rawgeti(L, 1, i);
    EXPECT_EQ(lua_tonumber(L, -1), i);
    lua_pop(L, 1);
  }
  EXPECT_EQ(lua_tonumber(L, 2), 5);
  // The fifth slot was never stored; its nil reads as 0, which shows that the list ended after
  // four items.
  float open[] = {1, 7, 8, 9, 0};
  for (int i = 0; i < 5; i++) {
    lua_rawgeti(L, 3, i + 1);
    EXPECT_EQ(lua_tonumber(L, -1), open[i]) << "open item " << i + 1;
    lua_pop(L, 1);
  }
}

TEST_P(LuaVm, NewtableHintsBeyondAnyTableAreOnlyHints) {
  ProtoSpec f;  // {}: with the largest array and hash hints the encoding allows
  f.k = {Num(1)};
  // Constant 0 serves as both key and value, so the table must still take t[1] = 1 after being
  // created with these hints.
  f.code = {ABC(OP_NEWTABLE, 0, MAXARG_B, MAXARG_C), ABC(OP_SETTABLE, 0, K(0), K(0)),
            ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(Run(f), 0) << TopString(L);
  lua_rawgeti(L, 1, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 1);
}

TEST_P(LuaVm, ClosuresShareOpenUpvaluesAndCloseKeepsEachIterationsValue) {
  ProtoSpec inc;  // function() n = n + 1; return n end
  inc.nups = 1;
  inc.k = {Num(1)};
  inc.code = {ABC(OP_GETUPVAL, 0, 0, 0), ABC(OP_ADD, 0, 0, K(0)), ABC(OP_SETUPVAL, 0, 0, 0),
              ABC(OP_RETURN, 0, 2, 0)};
  ProtoSpec get;  // function() return n end
  get.nups = 1;
  get.code = {ABC(OP_GETUPVAL, 0, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
  ProtoSpec outer;  // function() return function() return n end end: reuses its upvalue
  outer.nups = 1;
  outer.p = {get};
  // The GETUPVAL after CLOSURE hands on this function's own upvalue 0, where a MOVE would capture
  // a register. The inner getter thus shares n with inc.
  outer.code = {ABx(OP_CLOSURE, 0, 0), ABC(OP_GETUPVAL, 0, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
  ProtoSpec f;
  f.maxstack = 6;
  f.k = {Num(0), Num(10), Num(20)};
  f.p = {inc, get, outer};
  // Register 3 is captured twice. CLOSE 3 detaches upvalues at register 3 and above, so the first
  // getter keeps 10 when 20 is loaded there; without it both getters would see 20. n in register 0
  // lies below that and stays open for inc and outer. RETURN passes registers 1 to 5, which become
  // stack indexes 1 to 5.
  f.code = {ABx(OP_LOADK, 0, 0),    ABx(OP_CLOSURE, 1, 0), ABC(OP_MOVE, 0, 0, 0),  // inc over n
            ABx(OP_CLOSURE, 2, 2),  ABC(OP_MOVE, 0, 0, 0),                         // outer over n
            ABx(OP_LOADK, 3, 1),    ABx(OP_CLOSURE, 4, 1), ABC(OP_MOVE, 0, 3, 0),  // get over 10
            ABC(OP_CLOSE, 3, 0, 0), ABx(OP_LOADK, 3, 2),   ABx(OP_CLOSURE, 5, 1),
            ABC(OP_MOVE, 0, 3, 0),  // get over 20 in the same register
            ABC(OP_RETURN, 1, 6, 0)};
  ASSERT_EQ(Run(f), 0) << TopString(L);
  for (int i = 1; i <= 3; i++) {  // the upvalue was closed when the chunk returned
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    EXPECT_EQ(lua_tonumber(L, -1), i);
    lua_pop(L, 1);
  }
  // The outer closure returns a getter, which reads the 3 left by the calls to inc and so proves
  // that n is one shared variable.
  lua_pushvalue(L, 2);
  lua_call(L, 0, 1);  // the inner getter
  lua_call(L, 0, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 3);
  lua_pop(L, 1);
  EXPECT_EQ(lua_tonumber(L, 3), 20);  // the register both getters captured, in turn
  for (int i = 4; i <= 5; i++) {
    lua_pushvalue(L, i);
    lua_call(L, 0, 1);
    EXPECT_EQ(lua_tonumber(L, -1), i == 4 ? 10 : 20);
    lua_pop(L, 1);
  }
}

// for i = from, to, step do sum = sum + i end; return sum, i-count
ProtoSpec ForSpec() {
  ProtoSpec f;
  f.numparams = 3;
  f.maxstack = 6;
  f.k = {Num(0), Num(1)};
  // FORLOOP adds the step before it tests, so SUB first takes one step off the start and the jump
  // enters at FORLOOP. For 10, 1, -3 the index starts at 13 and the body sees 10, 7, 4 and 1: sum
  // 22, count 4. The step's sign decides the direction of the test.
  f.code = {ABx(OP_LOADK, 3, 0),  ABx(OP_LOADK, 4, 0),     ABC(OP_SUB, 0, 0, 2),    AsBx(OP_JMP, 0, 2),
            ABC(OP_ADD, 3, 3, 0), ABC(OP_ADD, 4, 4, K(1)), AsBx(OP_FORLOOP, 0, -3), ABC(OP_RETURN, 3, 3, 0)};
  return f;
}

TEST_P(LuaVm, NumericForLoops) {
  struct Case {
    float from, to, step, sum, count;
  } cases[] = {{1, 10, 1, 55, 10}, {10, 1, -3, 22, 4}, {1, 0, -0.25f, 2.5f, 5}, {1, 0, 1, 0, 0}};
  for (const Case& c : cases) {
    lua_settop(L, 0);
    ASSERT_EQ(Run(ForSpec(), {c.from, c.to, c.step}), 0) << TopString(L);
    EXPECT_EQ(Numbers(), (std::vector<float>{c.sum, c.count})) << c.from << "," << c.to << "," << c.step;
  }
}

TEST_P(LuaVm, ForLimitMustBeANumber) {
  // Loaded by hand because Run takes only numbers as arguments. The SUB before the loop uses just
  // the start and the step, so the table is first met as the limit in FORLOOP.
  ASSERT_EQ(LoadBytes(L, BuildChunk(ForSpec(), GetParam())), 0);
  lua_pushnumber(L, 1);
  lua_newtable(L);
  lua_pushnumber(L, 1);
  ASSERT_EQ(lua_pcall(L, 3, 0, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "?:0: `for' limit must be a number");
}

TEST_P(LuaVm, GenericForOverATableUsesTheGlobalNext) {
  ProtoSpec f;  // local sum = 0; for k, v in t do sum = sum + v end; return sum
  f.maxstack = 8;
  f.k = {Num(0), Str("t")};
  // TFORPREP finds a table in register 1, moves it to register 2 as the state and puts the global
  // next in its place, then jumps to TFORLOOP. That calls next and fills registers 3 and 4 with
  // key and value. The JMP behind it returns to the ADD while the key is not nil and is skipped
  // when it is.
  f.code = {ABx(OP_LOADK, 0, 0),     ABx(OP_GETGLOBAL, 1, 1), ABC(OP_LOADNIL, 2, 4, 0),
            AsBx(OP_TFORPREP, 1, 1), ABC(OP_ADD, 0, 0, 4),    ABC(OP_TFORLOOP, 1, 0, 1),
            AsBx(OP_JMP, 0, -3),     ABC(OP_RETURN, 0, 2, 0)};
  lua_register(L, "next", NextOf);
  lua_newtable(L);
  for (int i = 1; i <= 4; i++) {
    lua_pushnumber(L, static_cast<lua_Number>(i * i));
    lua_rawseti(L, -2, i);
  }
  // A string key beside the items 1 to 4 makes the traversal cover more than the list part.
  lua_pushstring(L, "k");
  lua_pushnumber(L, 100);
  lua_rawset(L, -3);
  lua_setglobal(L, "t");
  ASSERT_EQ(Run(f), 0) << TopString(L);
  EXPECT_EQ(lua_tonumber(L, 1), 1 + 4 + 9 + 16 + 100);
}

TEST_P(LuaVm, GenericForWithManyVariablesKeepsTheResultsOnTheStack) {
  ProtoSpec f;  // for v1, ..., v101 in iter do end: the iterator's 101 results pass the frame's end
  f.maxstack = 110;
  f.k = {Str("iter")};
  // C = 100 stands for 101 variables, in registers 2 to 102. The call is set up at register 103,
  // so 101 results from there run to 203, well past a frame of 110.
  f.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_LOADNIL, 1, 102, 0),  AsBx(OP_TFORPREP, 0, 1),
            ABC(OP_MOVE, 1, 1, 0),   ABC(OP_TFORLOOP, 0, 0, 100), AsBx(OP_JMP, 0, -3),
            ABC(OP_RETURN, 0, 1, 0)};
  // Returns nothing, so all the wanted results are filled with nil, and the nil in the first one
  // ends the loop.
  lua_register(L, "iter", [](lua_State*) { return 0; });
  EXPECT_EQ(Run(f), 0) << TopString(L);
}

TEST_P(LuaVm, VarargsGoToTheArgTableWithItsCount) {
  ProtoSpec f;  // function(a, ...) return a, arg.n, arg[2] end
  f.numparams = 1;
  f.isVararg = 1;
  f.maxstack = 4;
  f.k = {Str("n"), Num(2)};
  // Extra arguments are gathered in a table placed right after the fixed parameters, in register
  // 1. Both fields are read before the first MOVE overwrites it. With 10, 20, 30, 40 the table
  // holds 20, 30, 40 and n = 3, so arg[2] is 30.
  f.code = {ABC(OP_GETTABLE, 2, 1, K(0)), ABC(OP_GETTABLE, 3, 1, K(1)), ABC(OP_MOVE, 1, 2, 0),
            ABC(OP_MOVE, 2, 3, 0), ABC(OP_RETURN, 0, 4, 0)};
  ASSERT_EQ(Run(f, {10, 20, 30, 40}), 0) << TopString(L);
  EXPECT_EQ(Numbers(), (std::vector<float>{10, 3, 30}));
  lua_settop(L, 0);
  // Without arguments the table still exists, with n = 0, so the lookups give 0 and nil and raise
  // no error.
  ASSERT_EQ(Run(f), 0) << TopString(L);
  EXPECT_TRUE(lua_isnil(L, 1));
  EXPECT_EQ(lua_tonumber(L, 2), 0);
  EXPECT_TRUE(lua_isnil(L, 3));
}

TEST_P(LuaVm, TailCallsRunInConstantFrames) {
  ProtoSpec f;  // function f(n, acc) if n == 0 then return acc end return f(n - 1, acc + 1) end
  f.numparams = 2;
  f.maxstack = 5;
  f.k = {Num(0), Str("f"), Num(1)};
  // When n is 0, EQ skips the jump and acc is returned. Otherwise the jump leads to the call, with
  // n - 1 and acc + 1 in registers 3 and 4. TAILCALL reuses the frame, and the RETURN with B = 0
  // passes on however many results there are.
  f.code = {ABC(OP_EQ, 0, 0, K(0)),    AsBx(OP_JMP, 0, 1),      ABC(OP_RETURN, 1, 2, 0),
            ABx(OP_GETGLOBAL, 2, 1),   ABC(OP_SUB, 3, 0, K(2)), ABC(OP_ADD, 4, 1, K(2)),
            ABC(OP_TAILCALL, 2, 3, 0), ABC(OP_RETURN, 2, 0, 0), ABC(OP_RETURN, 0, 1, 0)};
  ASSERT_EQ(LoadBytes(L, BuildChunk(f, GetParam())), 0) << TopString(L);
  lua_setglobal(L, "f");
  lua_getglobal(L, "f");
  lua_pushnumber(L, 20000);  // far more than the 4096 frames a thread may hold
  lua_pushnumber(L, 0);
  ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0) << TopString(L);
  EXPECT_EQ(lua_tonumber(L, -1), 20000);
}

TEST_P(LuaVm, TailCallToACFunctionReturnsItsResults) {
  ProtoSpec f;  // return three()
  f.maxstack = 2;
  f.k = {Str("three")};
  // A C function has no Lua frame to take over, so its results come back here and the open RETURN
  // hands them on. There are three of them, although the frame has only two registers.
  f.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_TAILCALL, 0, 1, 0), ABC(OP_RETURN, 0, 0, 0),
            ABC(OP_RETURN, 0, 1, 0)};
  lua_register(L, "three", Three);
  ASSERT_EQ(Run(f), 0) << TopString(L);
  EXPECT_EQ(Numbers(), (std::vector<float>{7, 8, 9}));
}

TEST_P(LuaVm, DeepNonTailRecursionIsAStackOverflowError) {
  ProtoSpec f;  // function f() return (f()) end
  f.maxstack = 2;
  f.k = {Str("f")};
  // CALL keeps exactly one result and RETURN follows as a separate step, so each level must keep
  // its frame until the inner call ends, and the depth grows up to the limit.
  f.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_CALL, 0, 1, 2), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(LoadBytes(L, BuildChunk(f, GetParam())), 0);
  lua_setglobal(L, "f");
  lua_getglobal(L, "f");
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "?:0: stack overflow");
  lua_settop(L, 0);
  ProtoSpec ok;  // the state still runs code afterwards
  ok.k = {Num(42)};
  ok.code = {ABx(OP_LOADK, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(Run(ok), 0);
  EXPECT_EQ(lua_tonumber(L, 1), 42);
}

}  // namespace
}  // namespace luart
