// String table: every string is interned, so equal strings are the same object.
#pragma once

#include "Lua/lgc.h"
#include "Lua/lobject.h"

inline size_t sizestring(size_t l) {
  return sizeof(TString) + l + 1;
}
inline size_t sizeudata(size_t l) {
  return sizeof(Udata) + l;
}

void luaS_resize(lua_State* L, int newsize);
Udata* luaS_newudata(lua_State* L, size_t s);
TString* luaS_newlstr(lua_State* L, const char* str, size_t l);
inline TString* luaS_new(lua_State* L, const char* s) {
  return luaS_newlstr(L, s, std::strlen(s));
}
#define luaS_newliteral(L, s) (luaS_newlstr(L, "" s, (sizeof(s) / sizeof(char)) - 1))
// Fixed strings (reserved words, metamethod names) are never collected.
inline void luaS_fix(TString* s) {
  s->marked |= FIXEDBIT;
}
