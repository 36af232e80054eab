// Compiles Lua source to a console-format chunk for member-file fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Lua/lua.h"

// The chunk, or an empty vector when the source does not compile. `name` is the chunk's source
// name ("@0042:test.lua" names member 0x42).
inline std::vector<uint8_t> LuaChunkCompile(const std::string& source, const char* name) {
  struct Reader {
    const std::string* text;
    bool given;
  } reader{&source, false};
  auto read = [](lua_State*, void* data, size_t* size) -> const char* {
    Reader* r = static_cast<Reader*>(data);
    if (r->given) {
      *size = 0;
      return nullptr;
    }
    r->given = true;
    *size = r->text->size();
    return r->text->data();
  };
  auto write = [](lua_State*, const void* p, size_t size, void* data) -> int {
    auto* out = static_cast<std::vector<uint8_t>*>(data);
    out->insert(out->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
    return 0;
  };
  std::vector<uint8_t> chunk;
  lua_State* L = lua_open();
  if (L == nullptr) return chunk;
  if (lua_load(L, read, &reader, name) == 0) lua_dump(L, write, &chunk);
  lua_close(L);
  return chunk;
}
