// Lua source for fixtures: loaded into a state, or compiled to a console-format chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Lua/lua.h"

// Loads the bytes as one chunk (source text or a binary chunk); lua_load's status, with the
// function (or the message) on top of the stack.
inline int LuaBytesLoad(lua_State* L, const void* bytes, size_t size, const char* name) {
  struct Reader {
    const char* data;
    size_t size;
    bool given;
  } reader{static_cast<const char*>(bytes), size, false};
  auto read = [](lua_State*, void* data, size_t* n) -> const char* {
    Reader* r = static_cast<Reader*>(data);
    *n = r->given ? 0 : r->size;
    const char* out = r->given ? nullptr : r->data;
    r->given = true;
    return out;
  };
  return lua_load(L, read, &reader, name);
}

inline int LuaSourceLoad(lua_State* L, const std::string& source, const char* name) {
  return LuaBytesLoad(L, source.data(), source.size(), name);
}

// The chunk, or an empty vector when the source does not compile. `name` is the chunk's source
// name ("@0042:test.lua" names member 0x42).
inline std::vector<uint8_t> LuaChunkCompile(const std::string& source, const char* name) {
  auto write = [](lua_State*, const void* p, size_t size, void* data) -> int {
    auto* out = static_cast<std::vector<uint8_t>*>(data);
    out->insert(out->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
    return 0;
  };
  std::vector<uint8_t> chunk;
  lua_State* L = lua_open();
  if (L == nullptr) return chunk;
  if (LuaSourceLoad(L, source, name) == 0) lua_dump(L, write, &chunk);
  lua_close(L);
  return chunk;
}
