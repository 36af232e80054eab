// Lua parser entry point: compiles source text into the main function's prototype.
#pragma once

#include "Lua/lobject.h"
#include "Lua/lzio.h"

// Raises LUA_ERRSYNTAX with the message on the stack when the text does not compile.
Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff);
