// Helpers the core shares with the C API.
#pragma once

#include "Lua/lobject.h"

void luaA_pushobject(lua_State* L, const TObject* o);
// The slot of a valid index (stack, pseudo-index or upvalue), or nullptr for an invalid one.
TObject* luaA_index(lua_State* L, int idx);
