// The shared 5.0 chunk fixtures run through the lua50 tool with output identical to the
// reference build's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// Runs Lua programs in a child process and compares everything they print with a stored text or
// with another interpreter's output. RunFile merges stderr into stdout, so error messages are part
// of the comparison, and passes back the status from pclose, where 0 means a normal exit with code
// 0. The file path is put in single quotes for the shell, so it must not contain one itself.
std::string RunFile(const std::string& tool, const std::string& file, int* rc) {
  std::string cmd = tool + " '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buff[4096];
  size_t n;
  while ((n = std::fread(buff, 1, sizeof(buff), p)) > 0) out.append(buff, n);
  *rc = pclose(p);
  return out;
}

class LuaFixture : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Chunks, LuaFixture,
                         ::testing::Values("arith.le32f", "closures.be32f", "closures.be32f.stripped",
                                           "loops.be32f", "tables.be32f", "varargs.be32f"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so closures.be32f becomes closures_be32f.
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST_P(LuaFixture, OutputMatchesTheReference) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  std::string base = std::string(GetParam());
  // Cuts at the first dot: closures.be32f and closures.be32f.stripped both give closures and share
  // one expected file.
  std::string program = base.substr(0, base.find('.'));
  int rc;
  std::string out = RunFile(LUA50_TOOL, dir + "/generated/" + base + ".luac", &rc);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, ReadFile(dir + "/generated/" + program + ".expected"));
}

// The tool's library subset prints what Debian's lua5.1 prints on their common ground.
TEST(LuaToolLibrary, SubsetMatchesLua51) {
  if (std::system("command -v lua5.1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "lua5.1 is not installed";
  std::string program = std::string(VK_SOURCE_DIR) + "/Tests/Lua/Core/programs/libsubset.lua";
  int rc50, rc51;
  std::string out50 = RunFile(LUA50_TOOL, program, &rc50);
  std::string out51 = RunFile("lua5.1", program, &rc51);
  EXPECT_EQ(rc50, 0) << out50;
  EXPECT_EQ(out50, out51);
}

}  // namespace
}  // namespace luart
