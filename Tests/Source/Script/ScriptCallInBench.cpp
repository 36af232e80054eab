// The cost of a registered "ii>i" global called from a script loop, next to a plain script call.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Lua/lua.h"
#include "Source/Script/Script.h"

namespace {

// Times one 1000-step addition loop with three callees: a global registered through the bridge, a
// C function written straight against the Lua API, and a plain script function. RunLoop boots the
// shell, compiles the given source once and times only the calls of the compiled chunk.
int32_t Add(int32_t a, int32_t b) {
  return a + b;
}

// The core's own cost of calling a C function, without the bridge's checks and conversions.
int BareAdd(lua_State* L) {
  lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
  return 1;
}

// Must equal the loop limit written in the three script sources, or the items-per-second figure is
// wrong.
constexpr int kCallsPerRun = 1000;

const char* const kRegistered = "local f = VkgAdd local x = 0 for i = 1, 1000 do x = f(i, 2) end return x";
const char* const kBareC = "local f = BareAdd local x = 0 for i = 1, 1000 do x = f(i, 2) end return x";
const char* const kPlain =
    "local f = function(a, b) return a + b end local x = 0 for i = 1, 1000 do x = f(i, 2) end return x";

// lua_load asks for blocks until it gets null, so the text goes out whole once and the cleared
// pointer ends the load.
const char* ReadOnce(lua_State*, void* ud, size_t* size) {
  auto** text = static_cast<const char**>(ud);
  const char* block = *text;
  if (block != nullptr) *size = std::strlen(block);
  *text = nullptr;
  return block;
}

void RunLoop(benchmark::State& state, const char* source) {
  VkiScriptShellBoot();
  lua_State* L = VkiScriptStateGet();
  VkiScriptCallInReg(Add, "VkgAdd", "ii>i");
  lua_register(L, "BareAdd", BareAdd);
  const char* text = source;
  if (lua_load(L, ReadOnce, &text, "=bench") != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    VkiScriptShellQuit();
    return;
  }
  for (auto _ : state) {
    // lua_call consumes the function it runs, so a copy is pushed and the chunk stays at index 1;
    // the settop below drops the result.
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_settop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  VkiScriptShellQuit();
}

void BM_RegisteredCall(benchmark::State& state) {
  RunLoop(state, kRegistered);
}
void BM_BareCFunctionCall(benchmark::State& state) {
  RunLoop(state, kBareC);
}
void BM_PlainScriptCall(benchmark::State& state) {
  RunLoop(state, kPlain);
}

BENCHMARK(BM_RegisteredCall);
BENCHMARK(BM_BareCFunctionCall);
BENCHMARK(BM_PlainScriptCall);

}  // namespace
