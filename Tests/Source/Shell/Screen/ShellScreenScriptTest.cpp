// The screen's globals as scripts reach them: registered under their names and signatures.
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellScreen.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

TEST_F(ScriptFixture, ScreenGlobalsReachTheShellRecord) {
  // Registration has to come before the chunk runs, since Lua looks the globals up by name at that
  // moment.
  ShellScreenRegister();
  ASSERT_EQ(
      Run("VkgShellScreenFadeDurSet(1.5) VkgShellProgressBarMapSet(7) VkgShellSysResetDisable()\n"
          "return VkgShellScreenFadeDurGet(), VkgShellProgressBarMapGet(), VkgShellSysVblankFlagGet(),\n"
          "  VkgShellScreenFadeDoneCheck()"),
      4);
  EXPECT_EQ(Number(1), 1.5f);
  EXPECT_EQ(Number(2), 7.0f);
  EXPECT_EQ(Number(3), -1.0f);
  // No fade was started here, so the check reports done.
  EXPECT_TRUE(lua_toboolean(L, 4));
  EXPECT_EQ(shell.fadeDur, 1.5f);
  // Comparing the whole flag word also shows that no reset request bit is set.
  EXPECT_EQ(shellSysResetFlag.load(), SHELL_SYS_RESET_DISABLED);
  // These globals outlive the test, so the values the script set are zeroed by hand.
  shellSysResetFlag.store(0);
  shell.progMapBarGuid = 0;
  shell.fadeDur = 0;
}

}  // namespace
