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
  gRegs = 0;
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

// Lifecycle globals reached from a script must not close or rebuild the state running the caller:
// a restart stays pending for the frame loop, quit becomes a shutdown request, boot and the
// stand-alone driver do nothing.
TEST(ShellRestart, LifecycleGlobalsFromAScriptLeaveTheirStateAlone) {
  gRegs = 0;
  VkeShellClear();
  ShellModuleTableSet(CountingTable());
  VkeShellModeSet(SHELL_MODE_RUN);
  VkiScriptShellBoot();
  ShellRegister();
  lua_State* before = VkiScriptStateGet();
  std::vector<uint8_t> chunk = LuaChunkCompile(
      "VkgShellScriptEngineRestart() VkgShellSysRefresh() VkgShellBoot() VkgShellMain('x.lua') "
      "VkgShellQuit() after = VkgShellModeGet()",
      "=lifecycle");
  ASSERT_FALSE(chunk.empty());
  ASSERT_EQ(LuaBytesLoad(before, chunk.data(), chunk.size(), "lifecycle"), 0);
  ASSERT_EQ(lua_pcall(before, 0, 0, 0), 0);
  EXPECT_EQ(VkiScriptStateGet(), before);
  EXPECT_EQ(shell.scriptEngineRestart, 1);  // left to the frame loop's own system refresh
  EXPECT_EQ(gRegs, 0);
  EXPECT_EQ(Global("after"), double(SHELL_MODE_SHUTDOWN));
  VkiScriptShellQuit();
  ShellModuleTableSet(nullptr);
}

}  // namespace
