// Compiling the manifest's Lua sources with the project's own Lua core.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Lua/lua.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Compiles one Lua file to a binary chunk in memory. The whole text is read first, lua_load pulls
// it through ReadSource, and lua_dump pushes the compiled function through WriteChunk into the
// returned bytes.
struct Source {
  std::string text;
  bool given = false;
};

const char* ReadSource(lua_State*, void* data, size_t* size) {
  Source* src = static_cast<Source*>(data);
  // The text goes over in one piece; the second call must report nothing, which tells lua_load
  // that the source has ended.
  if (src->given) {
    *size = 0;
    return nullptr;
  }
  src->given = true;
  *size = src->text.size();
  return src->text.data();
}

int WriteChunk(lua_State*, const void* p, size_t size, void* data) {
  MbrData* out = static_cast<MbrData*>(data);
  const uint8_t* bytes = static_cast<const uint8_t*>(p);
  out->insert(out->end(), bytes, bytes + size);
  return 0;
}

}  // namespace

MbrData MkdiscLuaCompile(const std::string& path, uint32_t guid) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MkdiscError("cannot read Lua source " + path);
  std::ostringstream text;
  text << in.rdbuf();
  Source src{text.str()};
  char name[512];
  // Guid 0x12 and src/a.lua give the chunk name @0012:a.lua.
  std::snprintf(name, sizeof name, "@%04x:%s", guid & 0xFFFF,
                path.substr(path.find_last_of('/') + 1).c_str());
  lua_State* L = lua_open();
  if (L == nullptr) throw MkdiscError("out of memory");
  MbrData chunk;
  int status = lua_load(L, ReadSource, &src, name);
  // The message is copied here because lua_close frees the string that Lua owns.
  std::string message = status != 0 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  if (status == 0) lua_dump(L, WriteChunk, &chunk);
  lua_close(L);
  if (status != 0) throw MkdiscError("Lua source " + path + ": " + message);
  return chunk;
}
