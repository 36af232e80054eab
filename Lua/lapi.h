// Helpers the core shares with the C API.
#pragma once

#include "Lua/lobject.h"

void luaA_pushobject(lua_State* L, const TObject* o);
