// The core without the compiler: binary chunks load and run, source text is refused.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

TEST(LuaCoreOnly, BinaryChunksRunAndSourceIsRefused) {
  State s;
  ProtoSpec f;
  f.k = {Num(42)};
  f.code = {ABx(OP_LOADK, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(LoadBytes(s.L, BuildChunk(f, true)), 0) << TopString(s.L);
  ASSERT_EQ(lua_pcall(s.L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(s.L, -1), 42);
  EXPECT_EQ(LoadBytes(s.L, "return 1", "=text"), LUA_ERRSYNTAX);
  EXPECT_EQ(TopString(s.L), "text: parser not built");
}

}  // namespace
}  // namespace luart
