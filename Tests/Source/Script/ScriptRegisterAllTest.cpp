// Every module's script globals: each registration's letters fit its engine function.
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Source/Shell/Shell.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Runs the registration function of each module in the shell's table against a live script state
// while the error log feeds a list. A refusal then appears as its own text in the failed
// comparison.
std::vector<std::string> gRefusals;
void RefusalSink(VkLogChannel_, const char* text) {
  gRefusals.push_back(text);
}

TEST_F(ScriptFixture, EveryModuleRegistrationFitsItsFunction) {
  VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, RefusalSink);
  ShellRegister();
  const ShellModuleRec_* table = ShellModuleTableGet();
  for (int i = 0; i < SHELL_MODULE_QTY; ++i) table[i].reg();
  VkLogSinkSet(VK_LOG_ERROR, saved);
  EXPECT_EQ(gRefusals, std::vector<std::string>{});
  int globals = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The type is tested first because lua_tostring rewrites a numeric key in place, which would
    // confuse the next lua_next.
    globals += lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "Vkg", 3) == 0;
    lua_settop(L, -2);
  }
  EXPECT_GT(globals, 100);
  EXPECT_FALSE(GlobalIsNil("VkgScriptGarbageCollect"));
  EXPECT_FALSE(GlobalIsNil("VkgWorldMbrLoad"));
  EXPECT_FALSE(GlobalIsNil("VkgModelRender"));
  EXPECT_FALSE(GlobalIsNil("VkgModelRenderAll"));
}

}  // namespace
