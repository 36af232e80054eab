// VM benchmarks: a numeric loop, a table-heavy loop, Lua calls, string building, and the
// Lua-to-C-closure call path the script bridge uses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Lua/lua.h"

namespace {

struct Text {
  const char* s;
  bool done;
};

const char* textreader(lua_State*, void* ud, size_t* size) {
  Text* t = static_cast<Text*>(ud);
  if (t->done) return nullptr;
  t->done = true;
  *size = std::strlen(t->s);
  return t->s;
}

// A state with `program' compiled and stored as the global "run".
lua_State* Prepare(benchmark::State& state, const char* program) {
  lua_State* L = lua_open();
  Text t{program, false};
  if (lua_load(L, textreader, &t, "=bench") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
  }
  return L;
}

void RunEach(benchmark::State& state, const char* program) {
  lua_State* L = Prepare(state, program);
  for (auto _ : state) {
    lua_getglobal(L, "run");
    if (lua_pcall(L, 0, 1, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(L);
}

void BM_NumericLoop(benchmark::State& state) {
  RunEach(state,
          "function run() local acc = 0 for i = 1, 10000 do local x = i * 0.5 + 3 "
          "if x > 2000 then acc = acc + 1 else acc = acc - 0.5 end end return acc end");
}
BENCHMARK(BM_NumericLoop);

void BM_TableLoop(benchmark::State& state) {
  RunEach(state,
          "function run() local t, r = {}, {x = 0, y = 0} for i = 1, 2000 do t[i] = i end "
          "for i = 1, 2000 do r.x = t[i] + r.y r.y = r.x - 1 t[i] = r.y end return r.y end");
}
BENCHMARK(BM_TableLoop);

void BM_FunctionCalls(benchmark::State& state) {
  RunEach(state,
          "local function add(a, b) return a + b end "
          "local function fib(k) if k < 2 then return k end return fib(k - 1) + fib(k - 2) end "
          "function run() local n = 0 for i = 1, 1000 do n = add(n, 1) end return n + fib(12) end");
}
BENCHMARK(BM_FunctionCalls);

void BM_StringBuilding(benchmark::State& state) {
  RunEach(state,
          "function run() local s, t = '', {} for i = 1, 200 do s = s .. 'x' t['k' .. i] = s end "
          "return 1 end");
}
BENCHMARK(BM_StringBuilding);

// The shape of a bridged global: a C closure with a light userdata and a string upvalue that
// reads its arguments and pushes one result.
int Bridged(lua_State* L) {
  if (!lua_islightuserdata(L, lua_upvalueindex(1)) || !lua_isstring(L, lua_upvalueindex(2))) return 0;
  lua_Number a = lua_tonumber(L, 1);
  lua_Number b = lua_tonumber(L, 2);
  lua_settop(L, 0);
  lua_pushnumber(L, a + b);
  return 1;
}

void BM_CClosureCall(benchmark::State& state) {
  lua_State* L =
      Prepare(state, "function run() local n = 0 for i = 1, 1000 do n = VkgAdd(n, 1) end return n end");
  static int tag;
  lua_pushstring(L, "VkgAdd");
  lua_pushlightuserdata(L, &tag);
  lua_pushstring(L, "ccii");
  lua_pushcclosure(L, Bridged, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
  for (auto _ : state) {
    lua_getglobal(L, "run");
    lua_pcall(L, 0, 1, 0);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  lua_close(L);
}
BENCHMARK(BM_CClosureCall);

// The engine calling into a script function (lua_pcall from C) with two arguments.
void BM_CallIntoLua(benchmark::State& state) {
  lua_State* L = Prepare(state, "function run(a, b) return a + b end");
  for (auto _ : state) {
    lua_getglobal(L, "run");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pcall(L, 2, 1, 0);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(L);
}
BENCHMARK(BM_CallIntoLua);

}  // namespace
