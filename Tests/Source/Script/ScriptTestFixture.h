// A fresh script state per test, with helpers to run source chunks and read their results.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Source/World/World.h"

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiScriptShellBoot();
    L = VkiScriptStateGet();
    ASSERT_NE(L, nullptr);
  }
  void TearDown() override { VkiScriptShellQuit(); }

  // Load `source` under the chunk name `chunkName`; the compiled function is left on the stack.
  void Load(const char* source, const char* chunkName = "=test") {
    struct Reader {
      const char* text;
      bool done;
    } reader{source, false};
    auto read = [](lua_State*, void* ud, size_t* size) -> const char* {
      auto* r = static_cast<Reader*>(ud);
      if (r->done) return nullptr;
      r->done = true;
      *size = std::strlen(r->text);
      return r->text;
    };
    ASSERT_EQ(lua_load(L, read, &reader, chunkName), 0) << lua_tostring(L, -1);
  }

  // Run `source` on an emptied stack; its results are left at indices 1 to the returned count.
  int Run(const char* source) {
    lua_settop(L, 0);
    Load(source);
    int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    EXPECT_EQ(status, 0) << (status != 0 ? lua_tostring(L, -1) : "");
    return status == 0 ? lua_gettop(L) : -1;
  }

  float Number(int idx) { return lua_tonumber(L, idx); }
  bool GlobalIsNil(const char* name) {
    lua_getglobal(L, name);
    bool isNil = lua_isnil(L, -1);
    lua_settop(L, -2);
    return isNil;
  }

  lua_State* L = nullptr;
};
