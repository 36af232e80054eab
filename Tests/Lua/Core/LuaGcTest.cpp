// The collector: garbage freed, reachable values kept, counts in KB, the threshold rule,
// finalisers and weak tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// The __gc of the test userdata: logs the userdata's name (and fails when asked to).
int LogFinaliser(lua_State* L) {
  lua_pushstring(L, "gclog");
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* log = static_cast<std::vector<std::string>*>(lua_touserdata(L, -1));
  log->push_back(static_cast<const char*>(lua_touserdata(L, 1)));
  if (lua_toboolean(L, lua_upvalueindex(1))) {
    lua_pushstring(L, "finaliser failed");
    lua_error(L);
  }
  return 0;
}

// A userdata named `name' whose __gc records the name in the registry's log.
void PushFinalisable(lua_State* L, const char* name, bool failing) {
  char* block = static_cast<char*>(lua_newuserdata(L, 16));
  std::snprintf(block, 16, "%s", name);
  lua_newtable(L);
  lua_pushstring(L, "__gc");
  lua_pushboolean(L, failing);
  lua_pushcclosure(L, LogFinaliser, 1);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
}

class LuaGc : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the state, whose close runs the last finalisers
  State s;
  lua_State* L = s.L;

  int FullCount() {
    lua_setgcthreshold(L, 0);
    return lua_getgccount(L);
  }

  // Pushes a table holding n tables of 16 numbers each.
  void PushGarbage(int n) {
    lua_newtable(L);
    for (int i = 1; i <= n; i++) {
      lua_newtable(L);
      for (int j = 1; j <= 16; j++) {
        lua_pushnumber(L, static_cast<lua_Number>(j));
        lua_rawseti(L, -2, j);
      }
      lua_rawseti(L, -2, i);
    }
  }

  void PushFinalisable(const char* name) { luart::PushFinalisable(L, name, false); }

  void SetLog(std::vector<std::string>* log) {
    lua_pushstring(L, "gclog");
    lua_pushlightuserdata(L, log);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
};

TEST_F(LuaGc, GarbageIsFreedAndCountsAreInKilobytes) {
  int base = FullCount();
  PushGarbage(2000);  // about 2000 * (table + 16 slots) bytes
  int loaded = lua_getgccount(L);
  EXPECT_GT(loaded - base, 2000 * 16 * 16 / 1024);
  EXPECT_LT(loaded - base, 2000 * 1024 / 1024 * 2);
  lua_pop(L, 1);
  EXPECT_LE(FullCount(), base + 1);
}

TEST_F(LuaGc, UserdataSizeShowsInTheCount) {
  int base = FullCount();
  lua_newuserdata(L, 200 * 1024);
  int after = lua_getgccount(L);
  EXPECT_GE(after - base, 200);
  EXPECT_LE(after - base, 201);
  lua_pop(L, 1);
  EXPECT_LE(FullCount(), base);
}

TEST_F(LuaGc, ThresholdIsTwiceTheLiveBytesAfterACollection) {
  PushGarbage(500);
  int count = FullCount();
  EXPECT_NEAR(lua_getgcthreshold(L), 2 * count, 1);
  lua_setgcthreshold(L, 100000);
  EXPECT_EQ(lua_getgcthreshold(L), 100000);
}

TEST_F(LuaGc, CheckPointsKeepTheHeapBounded) {
  int base = FullCount();
  for (int round = 0; round < 200; round++) {
    PushGarbage(50);  // each round's table is dropped at once
    lua_pop(L, 1);
  }
  EXPECT_LT(lua_getgccount(L), 3 * base + 200);
}

TEST_F(LuaGc, ReachableValuesSurvive) {
  PushGarbage(10);
  lua_setglobal(L, "kept");  // from the globals
  lua_pushstring(L, "reg");
  lua_pushstring(L, "registry value");
  lua_rawset(L, LUA_REGISTRYINDEX);  // from the registry
  lua_pushstring(L, "upvalue text");
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        lua_pushvalue(L, lua_upvalueindex(1));
        return 1;
      },
      1);
  lua_setglobal(L, "closure");  // from a C closure's upvalue
  lua_newuserdata(L, 8);
  lua_newtable(L);
  lua_pushstring(L, "meta");
  lua_pushstring(L, "in the metatable");
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "ud");  // a userdata's metatable
  for (int i = 0; i < 3; i++) {
    FullCount();
    PushGarbage(100);
    lua_pop(L, 1);
  }
  lua_getglobal(L, "kept");
  lua_rawgeti(L, -1, 10);
  lua_rawgeti(L, -1, 16);
  EXPECT_EQ(lua_tonumber(L, -1), 16);
  lua_settop(L, 0);
  lua_pushstring(L, "reg");
  lua_rawget(L, LUA_REGISTRYINDEX);
  EXPECT_EQ(TopString(L), "registry value");
  lua_getglobal(L, "closure");
  lua_call(L, 0, 1);
  EXPECT_EQ(TopString(L), "upvalue text");
  lua_getglobal(L, "ud");
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_pushstring(L, "meta");
  lua_rawget(L, -2);
  EXPECT_EQ(TopString(L), "in the metatable");
}

TEST_F(LuaGc, FinalisersRunOnceForUnreachableUserdata) {
  SetLog(&log);
  PushFinalisable("kept");
  lua_setglobal(L, "kept");
  PushFinalisable("old");
  PushFinalisable("new");
  lua_pop(L, 2);
  FullCount();
  EXPECT_EQ(log, (std::vector<std::string>{"new", "old"}));  // newest first
  FullCount();
  EXPECT_EQ(log.size(), 2u);  // freed now, not finalised again
}

TEST(LuaGcClose, CloseRunsEveryPendingFinaliserNewestFirst) {
  std::vector<std::string> log;
  {
    State s;
    lua_State* L = s.L;
    lua_pushstring(L, "gclog");
    lua_pushlightuserdata(L, &log);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (const char* name : {"first", "second"}) {  // every finaliser fails: close goes on
      PushFinalisable(L, name, true);
      lua_setglobal(L, name);
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

TEST_F(LuaGc, WeakTablesDropUnreachableObjectsButKeepStrings) {
  struct Case {
    const char* mode;
    bool keyIsObject;
  } cases[] = {{"v", false}, {"k", true}, {"kv", true}};
  for (const Case& c : cases) {
    lua_settop(L, 0);
    lua_newtable(L);  // weak table at 1
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, c.mode);
    lua_rawset(L, -3);
    lua_setmetatable(L, 1);
    lua_newtable(L);  // a kept object at 2
    if (c.keyIsObject) {
      lua_newtable(L);  // an object used only as a weak key
      lua_pushnumber(L, 1);
      lua_rawset(L, 1);
      lua_pushvalue(L, 2);
      lua_pushnumber(L, 2);
      lua_rawset(L, 1);
    } else {
      lua_pushstring(L, "dead");
      lua_newtable(L);  // an object used only as a weak value
      lua_rawset(L, 1);
      lua_pushstring(L, "alive");
      lua_pushvalue(L, 2);
      lua_rawset(L, 1);
    }
    lua_pushstring(L, "text");
    lua_pushstring(L, "a string value is never cleared");
    lua_rawset(L, 1);
    FullCount();
    int entries = 0;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
      entries++;
      lua_pop(L, 1);
    }
    EXPECT_EQ(entries, 2) << c.mode;
    lua_pushstring(L, "text");
    lua_rawget(L, 1);
    EXPECT_EQ(TopString(L), "a string value is never cleared") << c.mode;
  }
}

}  // namespace
}  // namespace luart
