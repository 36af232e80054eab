// Binary chunks: loading (both byte orders, checked) and dumping in the console layout.
#pragma once

#include "Lua/lobject.h"
#include "Lua/lzio.h"

// Loads a binary chunk; raises a runtime error naming the chunk on any fault.
Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff);
// Dumps a prototype (recursively) in the console layout through w.
void luaU_dump(lua_State* L, const Proto* Main, lua_Chunkwriter w, void* data);
// 1 on a little-endian host.
int luaU_endianness(void);
