// Script-engine restarts with real members: the old state's globals go, loaded members stay, and
// an already-loaded restart member only gains a reference.
#include <gtest/gtest.h>

#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/World.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrWriter.h"

namespace {

int gRegs = 0;
void NoOp() {}
void CountReg() {
  ++gRegs;
}

const ShellModuleRec_* CountingTable() {
  static ShellModuleRec_ table[SHELL_MODULE_QTY];
  for (ShellModuleRec_& m : table) m = {NoOp, NoOp, CountReg};
  return table;
}

// The global `name` of the current script state as a number, or -1 when it is not one.
double Global(const char* name) {
  lua_State* L = VkiScriptStateGet();
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
  lua_settop(L, 0);
  return v;
}

TEST(ShellRestart, TwoRequestsRestartOnceAndTheRestartMemberOnlyGainsAReference) {
  constexpr uint32_t kMember = 0x42;
  VkeShellClear();
  ShellModuleTableSet(CountingTable());
  VkiWorldMbrDestroyAll();
  VkeShellModeSet(SHELL_MODE_RUN);
  VkiScriptModuleBoot();
  VkiScriptShellBoot();

  MbrMember m(VKE_MODULE_ID_SCRIPT);
  std::vector<uint8_t> chunk = LuaChunkCompile("ran = (ran or 0) + 1", "@0042:restart.lua");
  ASSERT_FALSE(chunk.empty());
  m.Record(VKE_MODULE_ID_SCRIPT).U8(1).U32(kMember).S32(-1).U32(uint32_t(chunk.size())).Append(chunk);
  ASSERT_NE(MemberBytesLoad(kMember, m.Bytes()), 0u);
  EXPECT_EQ(Global("ran"), 1.0);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kMember), 1);

  VkeShellScriptEngineRestartScriptSet(kMember);
  VkeShellScriptEngineRestart();
  VkeShellScriptEngineRestart();
  EXPECT_EQ(gRegs, 0);
  VkeShellSysRefresh();
  EXPECT_EQ(gRegs, SHELL_MODULE_QTY);
  EXPECT_EQ(Global("ran"), -1.0);  // a fresh state, and the chunk did not run again
  EXPECT_EQ(VkeWorldMbrRefCountGet(kMember), 2);
  VkeShellSysRefresh();  // nothing pending any more
  EXPECT_EQ(gRegs, SHELL_MODULE_QTY);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kMember), 2);

  VkiWorldMbrDestroyAll();
  VkiScriptShellQuit();
  ShellModuleTableSet(nullptr);
}

}  // namespace
