// The C API: protected calls and their messages, error handlers, stack discipline, conversions
// and the metamethods reached from C.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Lua/lstate.h"
#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// Exercises the C API from C++: each fixture test gets a fresh state, pushes operands, makes the
// call, and checks results by stack index or through TopString. Code that is meant to raise an
// error runs inside a C function under lua_pcall or lua_cpcall, because an error outside a
// protected call reaches the panic function and ends the process; the last test checks exactly
// that in a child process. Where Lua code must be running, the tests assemble a ProtoSpec by hand
// and load it with BuildChunk and LoadBytes, so they do not need the compiler.
class LuaApi : public ::testing::Test {
 protected:
  State s;
  // Initialised from s, so it must stay declared after it; s closes the state when the test ends.
  lua_State* L = s.L;
};

int Boom(lua_State* L) {
  lua_pushstring(L, "boom");
  return lua_error(L);
}

TEST_F(LuaApi, PcallReturnsTheErrorObjectAndCutsTheStack) {
  lua_pushnumber(L, 1);  // below the call
  lua_pushcfunction(L, Boom);
  lua_pushnumber(L, 2);
  lua_pushnumber(L, 3);
  // The call removes the function and both arguments and leaves one error object whatever result
  // count was asked for, so with the 1 pushed first the top is 2.
  EXPECT_EQ(lua_pcall(L, 2, 1, 0), LUA_ERRRUN);
  EXPECT_EQ(lua_gettop(L), 2);
  EXPECT_EQ(TopString(L), "boom");
  lua_settop(L, 0);
  lua_pushcfunction(L, [](lua_State* L) {
    lua_newtable(L);
    lua_pushvalue(L, -1);
    // Keeps a second reference to the table, so that after the call the error object can be
    // compared by identity with the one thrown.
    lua_setglobal(L, "thrown");
    return lua_error(L);
  });
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  lua_getglobal(L, "thrown");
  EXPECT_TRUE(lua_rawequal(L, 1, 2));  // a table error object comes back unchanged
}

TEST_F(LuaApi, RuntimeErrorsCarryThePositionOfTheLuaCode) {
  ProtoSpec f;  // line 7: nothing()
  f.source = "@scripts/foo.lua";
  f.lineinfo = {7, 7, 8};
  f.k = {Str("nothing")};
  f.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_CALL, 0, 1, 1), ABC(OP_RETURN, 0, 1, 0)};
  ASSERT_EQ(LoadBytes(L, BuildChunk(f, true)), 0);
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "scripts/foo.lua:7: attempt to call global `nothing' (a nil value)");
}

TEST_F(LuaApi, ErrorHandlerSeesTheMessageAndItsFailureIsErrErr) {
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushstring(L, "handled ");
    // The handler receives the message at index 1; moving the prefix below it makes lua_concat
    // join them in the order "handled " then "boom".
    lua_insert(L, 1);
    lua_concat(L, 2);
    return 1;
  });
  lua_pushcfunction(L, Boom);
  // The last argument is the stack index of the handler, which must lie below the called function;
  // 0 would mean no handler.
  EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "handled boom");
  lua_settop(L, 0);
  lua_pushcfunction(L, Boom);  // a handler that fails itself
  lua_pushcfunction(L, Boom);
  // The handler raises an error while handling the first one, so the status changes and a fixed
  // message replaces both "boom" strings.
  EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRERR);
  EXPECT_EQ(TopString(L), "error in error handling");
}

TEST_F(LuaApi, NestedCallsRecoverAndDeepCRecursionIsRefused) {
  lua_pushcfunction(L, [](lua_State* L) {  // calls itself through lua_call forever
    // A lambda without captures cannot refer to itself, so it finds itself through the global.
    // Each level nests another C call until the core raises an error, which unwinds them all to
    // the lua_pcall below.
    lua_getglobal(L, "again");
    lua_call(L, 0, 0);
    return 0;
  });
  lua_setglobal(L, "again");
  lua_getglobal(L, "again");
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "C stack overflow");
  lua_settop(L, 0);
  lua_pushcfunction(L, [](lua_State* L) {  // the state still works afterwards
    lua_pushnumber(L, 5);
    return 1;
  });
  EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 5);
}

TEST_F(LuaApi, StackManipulation) {
  for (int i = 1; i <= 5; i++) lua_pushnumber(L, static_cast<lua_Number>(i));
  lua_insert(L, 2);   // 1 5 2 3 4
  lua_remove(L, -2);  // 1 5 2 4
  lua_pushnumber(L, 9);
  lua_replace(L, 1);     // 9 5 2 4
  lua_pushvalue(L, -3);  // 9 5 2 4 5
  std::string got;
  // Every value is a single digit, so the joined text shows both the order and the number of
  // slots.
  for (int i = 1; i <= lua_gettop(L); i++) got += std::to_string(static_cast<int>(lua_tonumber(L, i)));
  EXPECT_EQ(got, "95245");
  // Growing from five to seven fills slots 6 and 7 with nil; popping four then leaves three, and
  // index 4 lies above the top, which reads as no value rather than nil.
  lua_settop(L, 7);
  EXPECT_TRUE(lua_isnil(L, 7));
  lua_pop(L, 4);
  EXPECT_EQ(lua_gettop(L), 3);
  EXPECT_EQ(lua_type(L, 4), LUA_TNONE);
  EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
  EXPECT_EQ(lua_checkstack(L, 100), 1);
  // A request that is too large is reported by a 0 result, not by an error, so callers have to
  // test it.
  EXPECT_EQ(lua_checkstack(L, 3000), 0);
}

TEST_F(LuaApi, ConversionsUseFivePlacesAndDecimalText) {
  struct NumCase {
    // With five significant digits 12345 still prints in full, while 100000 needs six and switches
    // to the exponent form.
    lua_Number n;
    const char* text;
  } nums[] = {{100000, "1e+05"},
              {1.0f / 3, "0.33333"},
              {12345, "12345"},
              {-0.125f, "-0.125"},
              {3628800, "3.6288e+06"}};
  for (const NumCase& c : nums) {
    lua_pushnumber(L, c.n);
    EXPECT_STREQ(lua_tostring(L, -1), c.text);
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);  // converted in place
    lua_pop(L, 1);
  }
  // Surrounding spaces, a missing digit on one side of the point and exponents are accepted;
  // hexadecimal, inf and nan are not, although C's strtod takes them. The whole text must be a
  // number, so "5x" fails.
  struct TextCase {
    const char* text;
    bool isnum;
    lua_Number n;
  } texts[] = {{" 12.5 ", true, 12.5f}, {"1e3", true, 1000}, {"-.5", true, -0.5f}, {"5.", true, 5},
               {"0x10", false, 0},      {"inf", false, 0},   {"nan", false, 0},    {"", false, 0},
               {"5x", false, 0},        {".", false, 0},     {"1e", false, 0}};
  for (const TextCase& c : texts) {
    lua_pushstring(L, c.text);
    EXPECT_EQ(lua_isnumber(L, -1) != 0, c.isnum) << c.text;
    // lua_tonumber gives 0 for text that is not a number, which is why the rejected cases carry n
    // = 0; only lua_isnumber tells them from a real zero.
    EXPECT_EQ(lua_tonumber(L, -1), c.n) << c.text;
    lua_pop(L, 1);
  }
  lua_pushstring(L, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
}

// Integers take a shortcut past printf; it must print exactly what "%.5g" prints.
TEST_F(LuaApi, NumberTextIsPrintfFiveDigitsEverywhere) {
  // Values an integer shortcut could get wrong: negative zero keeps its sign, -99999.5 rounds up
  // to -1e+05, and 1e30 does not fit an int.
  std::vector<float> values = {-0.0f, 0.5f, -99999.5f, 1e-7f, 1e30f, 16777216.0f};
  // The range reaches past 100000 on both sides, where the text changes to exponent form; the step
  // of 7 keeps the loop at about 57,000 values.
  for (int i = -200000; i <= 200000; i += 7) values.push_back(static_cast<float>(i));
  for (float v : values) {
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%.5g", static_cast<double>(v));
    lua_pushnumber(L, v);
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_STREQ(lua_tostring(L, -1), expected) << v;
    lua_pop(L, 1);
  }
}

TEST_F(LuaApi, ConcatJoinsStringsAndNumbers) {
  lua_concat(L, 0);
  EXPECT_EQ(TopString(L), "");
  lua_pushstring(L, "a");
  lua_pushnumber(L, 2);
  lua_pushlstring(L, "b\0c", 3);
  lua_concat(L, 3);
  // The explicit length 6 keeps the embedded zero byte; dropping the leading 2 leaves a, 2, b,
  // zero, c, which is the length 5 checked next.
  EXPECT_EQ(TopString(L), std::string("2a2b\0c", 6).substr(1));
  EXPECT_EQ(lua_strlen(L, -1), 5u);
}

TEST_F(LuaApi, UpvaluesAndTheirAbsentIndices) {
  lua_pushstring(L, "one");
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        // The closure has one upvalue, so index 1 holds the string and index 2 must read as
        // absent, which is distinct from holding nil.
        lua_pushboolean(L, lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING);
        lua_pushboolean(L,
                        lua_type(L, lua_upvalueindex(2)) == LUA_TNONE && !lua_isnil(L, lua_upvalueindex(2)));
        return 2;
      },
      1);
  EXPECT_STREQ(lua_getupvalue(L, -1, 1), "");
  EXPECT_EQ(TopString(L), "one");
  lua_pop(L, 1);
  // An upvalue that is found gets pushed and needed the pop above; these two failures push
  // nothing, so the closure is still on top for lua_call.
  EXPECT_EQ(lua_getupvalue(L, -1, 0), nullptr);
  EXPECT_EQ(lua_getupvalue(L, -1, 2), nullptr);
  lua_call(L, 0, 2);
  EXPECT_TRUE(lua_toboolean(L, -2));
  EXPECT_TRUE(lua_toboolean(L, -1));
}

TEST_F(LuaApi, NextVisitsEveryEntryAndRejectsUnknownKeys) {
  lua_newtable(L);
  for (int i = 1; i <= 5; i++) {
    lua_pushnumber(L, static_cast<lua_Number>(i));
    lua_rawseti(L, 1, i);
    // Gives the keys "b" to "f" with values 10 to 50 beside the integer keys 1 to 5, so the
    // traversal has to cover both kinds of key.
    lua_pushstring(L, std::string(1, static_cast<char>('a' + i)).c_str());
    lua_pushnumber(L, static_cast<lua_Number>(10 * i));
    lua_rawset(L, 1);
  }
  lua_Number sum = 0;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    sum += lua_tonumber(L, -1);
    // Pops only the value: the key must stay on top for the following lua_next, which replaces it.
    // The final call pops the key and pushes nothing, leaving just the table.
    lua_pop(L, 1);
  }
  EXPECT_EQ(sum, 15 + 150);
  EXPECT_EQ(lua_gettop(L), 1);
  // An unknown key raises an error rather than returning 0, so the call is wrapped for lua_pcall.
  lua_pushcfunction(L, [](lua_State* L) {
    lua_newtable(L);
    lua_pushstring(L, "missing");
    lua_next(L, -2);
    return 0;
  });
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "invalid key for `next'");
}

// Clearing the visited field and collecting between steps: the freed keys' nodes must still
// lead `next' onwards.
TEST_F(LuaApi, NextSurvivesClearingFieldsAndCollectingDuringTraversal) {
  lua_newtable(L);
  for (int i = 1; i <= 100; i++) {
    lua_pushfstring(L, "key%d", i);  // referenced only by the table
    lua_pushnumber(L, static_cast<lua_Number>(i));
    lua_rawset(L, 1);
  }
  int visited = 0;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    visited++;
    lua_pop(L, 1);
    // lua_rawset consumes its key, so it gets a copy and the original stays for lua_next.
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, 1);
    // A threshold of 0 forces a full collection at once. The current key survives because it is on
    // the stack; keys of earlier steps are no longer referenced and can be freed.
    lua_setgcthreshold(L, 0);
  }
  EXPECT_EQ(visited, 100);
  lua_pushnil(L);
  EXPECT_EQ(lua_next(L, 1), 0);
}

TEST_F(LuaApi, MetatablesOnlyForTablesAndUserdata) {
  lua_pushnumber(L, 1);
  lua_newtable(L);
  EXPECT_EQ(lua_setmetatable(L, 1), 0);
  EXPECT_EQ(lua_gettop(L), 1);  // popped anyway
  // Nothing is pushed when there is no metatable, so the userdata created next lands at index 2.
  EXPECT_EQ(lua_getmetatable(L, 1), 0);
  lua_newuserdata(L, 4);
  lua_newtable(L);
  EXPECT_EQ(lua_setmetatable(L, 2), 1);
  EXPECT_EQ(lua_getmetatable(L, 2), 1);
}

// A metatable with __index (a chain of tables ending in a function), __newindex, __eq and __lt.
void PushProxyMeta(lua_State* L) {
  lua_newtable(L);
  lua_pushstring(L, "__index");
  lua_newtable(L);  // the first hop: a table with its own __index function
  lua_newtable(L);
  lua_pushstring(L, "__index");
  // Called with the table and the key, so index 2 is the key: looking up "key" gives "from key".
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushstring(L, "from ");
    lua_pushvalue(L, 2);
    lua_concat(L, 2);
    return 1;
  });
  // These three calls close the nesting from the inside out: the function goes into the inner
  // metatable, that becomes the metatable of the first hop, and the hop becomes __index of the
  // outer metatable.
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_rawset(L, -3);
  lua_pushstring(L, "__newindex");
  // Stores the value under the key with "!" appended, so a test can tell that the handler ran. The
  // write is raw because an ordinary assignment of the absent key would call this handler again.
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushstring(L, "!");
    lua_concat(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, 1);
    return 0;
  });
  lua_rawset(L, -3);
  lua_pushstring(L, "__eq");
  // Claims that any two operands are equal, so a true result for two distinct tables can only come
  // from the handler.
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
  });
  lua_rawset(L, -3);
  lua_pushstring(L, "__lt");
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
  });
  lua_rawset(L, -3);
}

TEST_F(LuaApi, MetamethodsFromTheApi) {
  PushProxyMeta(L);  // 1
  lua_newtable(L);   // 2
  // Both tables get the same metatable, since comparison handlers apply only when the two operands
  // share them. The copy is needed because lua_setmetatable pops its argument.
  lua_pushvalue(L, 1);
  lua_setmetatable(L, 2);
  lua_newtable(L);  // 3
  lua_pushvalue(L, 1);
  lua_setmetatable(L, 3);
  lua_pushstring(L, "key");
  lua_gettable(L, 2);
  EXPECT_EQ(TopString(L), "from key");
  lua_pop(L, 1);
  lua_pushstring(L, "k");
  lua_pushnumber(L, 4);
  lua_settable(L, 2);
  // A raw read bypasses __index, which would otherwise answer for an absent key and hide a failed
  // store.
  lua_pushstring(L, "k!");
  lua_rawget(L, 2);
  EXPECT_EQ(lua_tonumber(L, -1), 4);
  lua_pop(L, 1);
  EXPECT_TRUE(lua_equal(L, 2, 3));
  EXPECT_FALSE(lua_rawequal(L, 2, 3));
  EXPECT_FALSE(lua_lessthan(L, 2, 3));
  // An index above the top compares as unequal without an error, even though the handler says yes
  // to everything.
  EXPECT_FALSE(lua_equal(L, 2, 99));  // invalid index
}

TEST_F(LuaApi, IndexLoopsAreCut) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, "__index");
  lua_pushvalue(L, 1);
  lua_rawset(L, -3);
  // The duplicate lets the first lua_setmetatable pop one copy; the second call sets the same
  // metatable again and pops the other, leaving only the table. A missing key then leads from the
  // table through __index back to the same table without end.
  lua_pushvalue(L, -1);
  lua_setmetatable(L, 1);  // t's __index is its own metatable, whose __index is t
  lua_setmetatable(L, 1);
  lua_pushcfunction(L, [](lua_State* L) {
    lua_pushstring(L, "x");
    lua_gettable(L, 1);
    return 1;
  });
  // The function must lie below its argument for lua_pcall, so it is moved under the table.
  lua_insert(L, 1);
  EXPECT_EQ(lua_pcall(L, 1, 1, 0), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "loop in gettable");
}

TEST_F(LuaApi, GetinfoOfACFunction) {
  lua_pushcfunction(L, Boom);
  lua_Debug ar;
  // The ">" makes lua_getinfo take the function from the stack instead of from a call record, so
  // ar needs no lua_getstack first and the stack ends up empty.
  ASSERT_EQ(lua_getinfo(L, ">S", &ar), 1);
  EXPECT_STREQ(ar.source, "=[C]");
  EXPECT_STREQ(ar.what, "C");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Reports how the running function itself is named: level 0 is the current call. The name may be
// null, and pushing that would give nil, from which the callers could not build a std::string.
int WhoAmI(lua_State* L) {
  lua_Debug ar;
  lua_getstack(L, 0, &ar);
  lua_getinfo(L, "n", &ar);
  lua_pushstring(L, ar.namewhat);
  lua_pushstring(L, ar.name ? ar.name : "(none)");
  return 2;
}

// Called from C no instruction names the function; the globals holding it do.
TEST_F(LuaApi, GetinfoNamesAFunctionCalledFromCByItsGlobal) {
  lua_register(L, "whoami", WhoAmI);
  lua_getglobal(L, "whoami");
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
  EXPECT_EQ(std::string(lua_tostring(L, -2)) + " " + lua_tostring(L, -1), "global whoami");
  lua_settop(L, 0);
  // Pushing the C function again creates a new closure, a different object from the one stored in
  // the global, so the search through the globals finds no match.
  lua_pushcfunction(L, WhoAmI);  // not a global
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
  EXPECT_EQ(std::string(lua_tostring(L, -2)) + " " + lua_tostring(L, -1), " (none)");
}

TEST_F(LuaApi, ThreadsShareGlobalsAndAreCollected) {
  lua_pushnumber(L, 3);
  lua_setglobal(L, "shared");
  // The thread stays on L's stack, which keeps it from being collected while T is in use; after
  // the stack is cleared below, T must not be touched.
  lua_State* T = lua_newthread(L);
  lua_pushcfunction(L, [](lua_State* L) {
    lua_getglobal(L, "shared");
    lua_pushnumber(L, lua_tonumber(L, -1) * 2);
    return 1;
  });
  // Moves the function to the other stack, where it reads the global set through L and returns 3 *
  // 2 = 6.
  lua_xmove(L, T, 1);
  ASSERT_EQ(lua_pcall(T, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(T, -1), 6);
  lua_xmove(T, L, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 6);
  lua_settop(L, 0);  // drops the thread
  lua_setgcthreshold(L, 0);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaApi, CpcallPassesTheLightUserdata) {
  int value = 0;
  // The function gets the pointer as its only argument and its results are discarded, so it
  // reports back by writing through the pointer.
  EXPECT_EQ(lua_cpcall(
                L,
                [](lua_State* L) {
                  *static_cast<int*>(lua_touserdata(L, 1)) = 7;
                  return 0;
                },
                &value),
            0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(lua_cpcall(L, Boom, nullptr), LUA_ERRRUN);
  EXPECT_EQ(TopString(L), "boom");
}

TEST_F(LuaApi, SourceTextIsRefusedByTheCoreWithoutTheCompilerOrCompiles) {
  int st = LoadBytes(L, "return 1", "=text");
  // A core built without the parser refuses source text with this status, and then only the
  // message can be checked.
  if (st == LUA_ERRSYNTAX) {
    EXPECT_EQ(TopString(L), "text: parser not built");
    return;
  }
  ASSERT_EQ(st, 0) << TopString(L);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 1);
}

// The script bridge's path: Lua calling a C closure that reads its upvalues and arguments and
// pushes a result allocates nothing once the stack and frames have grown.
TEST_F(LuaApi, CClosureCallsFromLuaAllocateNothing) {
  static int tag;
  lua_pushlightuserdata(L, &tag);
  lua_pushstring(L, "ii>i");
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        if (!lua_islightuserdata(L, lua_upvalueindex(1)) || !lua_isstring(L, lua_upvalueindex(2))) return 0;
        lua_Number sum = lua_tonumber(L, 1) + lua_tonumber(L, 2);
        // Both arguments are read before this clears them; the result is then the only value on
        // the stack.
        lua_settop(L, 0);
        lua_pushnumber(L, sum);
        return 1;
      },
      2);
  lua_setglobal(L, "VkgAdd");
  ProtoSpec f;  // local n = 0; for i = 1, 1000 do n = VkgAdd(n, 1) end; return n
  f.maxstack = 8;
  f.k = {Num(0), Num(1), Num(1000), Str("VkgAdd")};
  // Register 0 is n, 1 to 3 are the loop's index, limit and step, and 4 to 6 hold the call. The
  // index starts at 1 - 1 = 0 because OP_FORLOOP adds the step before testing. The jump goes from
  // instruction 5 to 6 + 5 = 11, the OP_FORLOOP, which returns to 12 - 6 = 6, the OP_GETGLOBAL.
  f.code = {ABx(OP_LOADK, 0, 0),    ABx(OP_LOADK, 1, 1),   ABx(OP_LOADK, 2, 2),     ABx(OP_LOADK, 3, 1),
            ABC(OP_SUB, 1, 1, 3),   AsBx(OP_JMP, 0, 5),    ABx(OP_GETGLOBAL, 4, 3), ABC(OP_MOVE, 5, 0, 0),
            ABx(OP_LOADK, 6, 1),    ABC(OP_CALL, 4, 3, 2), ABC(OP_MOVE, 0, 4, 0),   AsBx(OP_FORLOOP, 1, -6),
            ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(LoadBytes(L, BuildChunk(f, true)), 0) << TopString(L);
  // With collection held off, any allocation in the measured run stays in the count and cannot be
  // hidden by a matching free.
  lua_setgcthreshold(L, 1 << 20);  // no collection in between
  // lua_pcall consumes the function, so a copy serves the warm-up run and the original is left for
  // the measured one.
  lua_pushvalue(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << TopString(L);  // warm up
  lua_pop(L, 1);
  int before = lua_getgccount(L);
  size_t bytes = G(L)->nblocks;
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << TopString(L);
  EXPECT_EQ(lua_tonumber(L, -1), 1000);
  // The byte count must match exactly; a small allocation could vanish in the rounding of the
  // kilobyte count below.
  EXPECT_EQ(G(L)->nblocks, bytes);
  EXPECT_EQ(lua_getgccount(L), before);
}

// The statement runs in a child process because the error has no protected call to return to. The
// panic function prints the message and returns, after which the core ends the process with status
// 1.
TEST(LuaApiPanic, ErrorOutsideProtectionCallsThePanicFunctionAndExits) {
  EXPECT_EXIT(
      {
        static lua_State* L = lua_open();  // still reachable when the process exits
        lua_atpanic(L, [](lua_State* L) {
          std::fprintf(stderr, "panic: %s\n", lua_tostring(L, -1));
          return 0;
        });
        Boom(L);
      },
      ::testing::ExitedWithCode(1), "panic: boom");
}

}  // namespace
}  // namespace luart
