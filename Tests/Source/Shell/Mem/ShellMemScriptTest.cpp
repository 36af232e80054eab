// Engine heap's script globals: all ten are registered and callable from a script state.
#include <string>

#include "Lua/lua.h"
#include "Base/Log.h"
#include "Source/Script/Script.h"
#include "ShellMemTestUtil.h"

namespace {

// Checks that the heap reports can be called from scripts. Each test gets a script state on a
// fresh heap, and the report and error channels both feed one string. A refused registration or a
// report's text therefore shows up in the same place. Registration has to come before the calls,
// which look the functions up by their global name.
std::string gOut;
void Capture(VkLogChannel_, const char* text) {
  gOut += text;
}

class ShellMemScriptTest : public ShellMemFixture {
 protected:
  lua_State* L = nullptr;
  VkLogSink oldReport = nullptr, oldError = nullptr;

  void SetUp() override {
    ShellMemFixture::SetUp();
    VkiScriptShellBoot();
    L = VkiScriptStateGet();
    ASSERT_NE(L, nullptr);
    oldReport = VkLogSinkSet(VK_LOG_REPORT, Capture);
    oldError = VkLogSinkSet(VK_LOG_ERROR, Capture);
    gOut.clear();
  }
  // Undoes SetUp in reverse: the script state is closed before the base class checks and resets
  // the heap.
  void TearDown() override {
    VkLogSinkSet(VK_LOG_REPORT, oldReport);
    VkLogSinkSet(VK_LOG_ERROR, oldError);
    VkiScriptShellQuit();
    ShellMemFixture::TearDown();
  }

  // Calls the global with `args` copies of the number arg.
  int Call(const char* name, int args, lua_Number arg) {
    // The function has to be pushed before its arguments. An unknown name pushes nil, and calling
    // that gives a status other than 0.
    lua_getglobal(L, name);
    for (int i = 0; i < args; ++i) lua_pushnumber(L, arg);
    int status = lua_pcall(L, args, 0, 0);
    // A failed call leaves its error message on the stack, so the stack is emptied for the next
    // call.
    if (status != 0) lua_settop(L, 0);
    return status;
  }
};

TEST_F(ShellMemScriptTest, EveryReportIsAGlobal) {
  ShellMemRegister();
  EXPECT_EQ(gOut, "") << "no registration is refused";
  // Boots the heap and leaves it empty. Without it several reports would print nothing and fail
  // the check below.
  VkiShellMemFree(VkiShellMemMalloc(1));
  const struct {
    const char* name;
    int args;
  } globals[] = {{"VkgShellMemAllocationReport", 0},
                 {"VkgShellMemReportAll", 0},
                 {"VkgShellMemReportByAllocationSize", 0},
                 {"VkgShellMemReportByModuleName", 0},
                 {"VkgShellMemReportByModuleObj", 1},
                 {"VkgShellMemReportByModuleSize", 0},
                 {"VkgShellMemReportByObj", 0},
                 {"VkgShellMemReportByObjSingle", 1},
                 {"VkgShellMemReportFree", 0},
                 {"VkgShellMemReportStats", 0}};
  for (const auto& g : globals) {
    gOut.clear();
    EXPECT_EQ(Call(g.name, g.args, 70), 0) << g.name;
    EXPECT_NE(gOut, "") << g.name << " printed nothing";
  }
  gOut.clear();
  Call("VkgShellMemReportStats", 0, 0);
  EXPECT_EQ(gOut, "There are 0 memory allocations for a total of 0 bytes.\n\n");
}

}  // namespace
