// 5.0 semantics from source: metamethods (tag methods), coercions, loop variables and the
// table-as-iterator form; each snippet logs through a C function and is compared whole.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// Runs small Lua sources and compares the complete text they log with the expected text. Each test
// registers the C functions below as globals in a new state, loads the snippet and runs it under
// lua_pcall; Log appends one line per call to this string, and an uncaught error is added as a
// last line, so failures are checked in the same way as results. The string is shared by all the
// tests, so each must clear it before running.
std::string g_log;

// log(...): appends its arguments (strings, numbers, booleans, nil, type names) separated by spaces.
int Log(lua_State* L) {
  for (int i = 1; i <= lua_gettop(L); i++) {
    // Separates arguments with a space but puts none at the start of a line.
    if (!g_log.empty() && g_log.back() != '\n') g_log += ' ';
    int t = lua_type(L, i);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
      // lua_tostring converts a number in its stack slot, so it works on a copy and the argument
      // keeps its type.
      lua_pushvalue(L, i);
      g_log += lua_tostring(L, -1);
      lua_pop(L, 1);
    } else if (t == LUA_TBOOLEAN) {
      g_log += lua_toboolean(L, i) ? "true" : "false";
    } else {
      g_log += lua_typename(L, t);
    }
  }
  g_log += '\n';
  return 0;
}

int SetMt(lua_State* L) {
  // Exactly two slots are needed: lua_setmetatable pops the metatable, which leaves the object on
  // top as the result.
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

int Type(lua_State* L) {
  lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
  return 1;
}

int Pcall(lua_State* L) {
  // The arguments are all slots but the function. The status is pushed after the results and then
  // moved below them, so a failure returns false and the message.
  lua_pushboolean(L, lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0) == 0);
  lua_insert(L, 1);
  return lua_gettop(L);
}

int Next(lua_State* L) {
  // Supplies nil as the key when it was left out, which starts the traversal; at the end lua_next
  // pushes nothing and a single nil is returned.
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

struct Snippet {
  const char* name;
  const char* source;
  const char* expected;
};

class LuaMeta : public ::testing::TestWithParam<Snippet> {};

TEST_P(LuaMeta, LogsWhatFiveZeroDoes) {
  State s;
  lua_register(s.L, "log", Log);
  lua_register(s.L, "setmt", SetMt);
  lua_register(s.L, "next", Next);
  lua_register(s.L, "type", Type);
  lua_register(s.L, "pcall", Pcall);
  g_log.clear();
  int st = LoadBytes(s.L, GetParam().source, "=snippet");
  // Only the missing parser leads to a skip; a genuine syntax error in a snippet still fails at
  // the assertion below.
  if (st == LUA_ERRSYNTAX && TopString(s.L).find("parser not built") != std::string::npos)
    GTEST_SKIP() << "built without the compiler";
  ASSERT_EQ(st, 0) << TopString(s.L);
  if (lua_pcall(s.L, 0, 0, 0) != 0) g_log += "error: " + TopString(s.L) + "\n";
  EXPECT_EQ(g_log, GetParam().expected);
}

// Some expected texts need working out. Concatenation goes right to left, so 'a' .. 'b' .. t first
// calls the handler with 'b' and t, then puts 'a' in front. a <= b is evaluated as not (b < a),
// hence "lt 2 1" followed by true. In the loop that doubles i, the body changes the counter
// itself: 1 becomes 2, the step makes 3, that becomes 6, and 7 ends the loop. The table iterator
// gives 1 * 10 + 2 * 20 + 3 * 30 = 140.
const Snippet kSnippets[] = {
    {"UnmGetsTheOperandAndNil",
     "local t = setmt({}, {__unm = function(a, b) log(type(a), type(b)) return 5 end}) log(-t)",
     "table nil\n5\n"},
    {"ArithmeticTakesTheFirstOperandsHandlerElseTheSeconds",
     "local mt = {__add = function(a, b) return 'add' end, __sub = function(a, b) return type(a) end}\n"
     "local t = setmt({}, mt) log(t + 1, 1 + t, 2 - t, t - 2)",
     "add add number table\n"},
    {"ArithmeticErrorNamesTheFirstBadOperand", "local t = {} local x = 1 + t",
     "error: snippet:1: attempt to perform arithmetic on local `t' (a table value)\n"},
    {"StringsCoerceInArithmeticOnlyWhenDecimal",
     "log('10' + 1, '0.5' * 4, ' 2 ' - 1) local ok = pcall(function() return '0x10' + 1 end) log(ok)",
     "11 2 1\nfalse\n"},
    {"ConcatJoinsRunsThenAppliesTheHandlerRightToLeft",
     "local mt = {__concat = function(a, b) return '[' .. type(a) .. ',' .. type(b) .. ']' end}\n"
     "local t = setmt({}, mt) log('a' .. 'b' .. t, t .. 1, 1 .. 2, 1.5 .. '', 100000 .. '')",
     "a[string,table] [table,number] 12 1.5 1e+05\n"},
    {"LessEqualFallsBackToNotLessThanSwapped",
     "local mt = {__lt = function(a, b) log('lt', a.v, b.v) return a.v < b.v end}\n"
     "local a, b = setmt({v = 1}, mt), setmt({v = 2}, mt) log(a <= b, b <= a, a > b)",
     "lt 2 1\nlt 1 2\nlt 2 1\ntrue false false\n"},
    {"OrderNeedsTheSameHandlerOnBothSides",
     "local a = setmt({}, {__lt = function() return true end})\n"
     "local b = setmt({}, {__lt = function() return true end}) log(a < b)",
     "error: snippet:2: attempt to compare two table values\n"},
    {"EqualityUsesTheHandlerOnlyWhenBothShareIt",
     "local eq = function() return 1 end local m1, m2 = {__eq = eq}, {__eq = eq}\n"
     "local a, b, c = setmt({}, m1), setmt({}, m2), setmt({}, {__eq = function() return true end})\n"
     "log(a == b, a ~= b, a == c, a == a, 10 == '10')",
     "true false false true false\n"},
    {"CallHandlerGetsTheObjectFirst",
     "local t = setmt({}, {__call = function(self, x, y) return type(self), x + y end}) log(t(2, 3))",
     "table 5\n"},
    {"IndexChainsThroughTablesAndFunctions",
     "local base = setmt({}, {__index = function(t, k) return k .. '?' end})\n"
     "local mid = setmt({m = 'mid'}, {__index = base}) local top = setmt({}, {__index = mid})\n"
     "log(top.m, top.z, rawget == nil)",
     "mid z? true\n"},
    {"NewindexRedirectsOnlyAbsentKeys",
     "local store = {} local t = setmt({present = 1}, {__newindex = store})\n"
     "t.present = 2 t.absent = 3 log(t.present, t.absent, store.absent)",
     "2 nil 3\n"},
    {"ForLoopVariableIsTheCounterAndClosuresShareIt",
     "local fs = {} for i = 1, 3 do fs[i] = function() return i end end\n"
     "log(fs[1](), fs[2](), fs[3]()) for i = 1, 3 do i = i * 2 log(i) end",
     "3 3 3\n2\n6\n"},
    {"PlainTableIsAnIteratorThroughTheGlobalNext",
     "local sum = 0 for k, v in {10, 20, 30} do sum = sum + k * v end log(sum)", "140\n"},
    {"ForLimitAcceptsNumericStrings", "local n = 0 for i = 1, '4' do n = n + i end log(n)", "10\n"},
    {"VarargsGetAnArgTable", "local function f(a, ...) return a, arg.n, arg[1] end log(f(1, 2, 3)) log(f())",
     "1 2 2\nnil 0 nil\n"},
    {"ParenthesesTruncateToOneValue", "local function m() return 1, 2, 3 end log((m())) log(m())",
     "1\n1 2 3\n"},
};

// The snippet names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Snippets, LuaMeta, ::testing::ValuesIn(kSnippets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace luart
