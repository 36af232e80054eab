// The shared 5.0 chunk fixtures run through the lua50 tool with output identical to the
// reference build's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

std::string RunTool(const std::string& chunk, int* rc) {
  std::string cmd = std::string(LUA50_TOOL) + " '" + chunk + "' 2>&1";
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
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST_P(LuaFixture, OutputMatchesTheReference) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  std::string base = std::string(GetParam());
  std::string program = base.substr(0, base.find('.'));
  int rc;
  std::string out = RunTool(dir + "/generated/" + base + ".luac", &rc);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, ReadFile(dir + "/generated/" + program + ".expected"));
}

}  // namespace
}  // namespace luart
