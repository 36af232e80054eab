// Prototypes, closures and upvalues.
#pragma once

#include "Lua/lobject.h"

inline size_t sizeCclosure(int n) {
  return sizeof(CClosure) + sizeof(TObject) * static_cast<size_t>(n > 0 ? n - 1 : 0);
}
inline size_t sizeLclosure(int n) {
  return sizeof(LClosure) + sizeof(UpVal*) * static_cast<size_t>(n > 0 ? n - 1 : 0);
}

Proto* luaF_newproto(lua_State* L);
Closure* luaF_newCclosure(lua_State* L, int nelems);
// e: the environment (globals table) of the new closure.
Closure* luaF_newLclosure(lua_State* L, int nelems, const TObject* e);
// The open upvalue for stack slot level, shared by all closures capturing it.
UpVal* luaF_findupval(lua_State* L, StkId level);
// Closes every open upvalue at or above level.
void luaF_close(lua_State* L, StkId level);
void luaF_freeproto(lua_State* L, Proto* f);
void luaF_freeclosure(lua_State* L, Closure* c);
// Name of the local_number-th (1-based) local active at pc, or NULL.
const char* luaF_getlocalname(const Proto* func, int local_number, int pc);
