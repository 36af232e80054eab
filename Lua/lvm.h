// The virtual machine: coercions, indexing with metamethods, comparisons, concatenation, execution.
#pragma once

#include "Lua/ldo.h"
#include "Lua/lobject.h"
#include "Lua/ltm.h"

// Converts a string or number to a number in n; returns obj itself for numbers, n, or NULL.
const TObject* luaV_tonumber(const TObject* obj, TObject* n);
// Converts a number in place to its "%.5g" string; returns 0 when obj is neither.
int luaV_tostring(lua_State* L, StkId obj);
inline bool tostring(lua_State* L, StkId o) {
  return ttisstring(o) || luaV_tostring(L, o);
}
inline bool tonumber(const TObject*& o, TObject* n) {
  return ttisnumber(o) || (o = luaV_tonumber(o, n)) != nullptr;
}

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r);
int luaV_equalval(lua_State* L, const TObject* t1, const TObject* t2);
inline int equalobj(lua_State* L, const TObject* o1, const TObject* o2) {
  return ttype(o1) == ttype(o2) && luaV_equalval(L, o1, o2);
}
// t[key] with metamethods, result in val. The arguments may alias stack slots.
void luaV_gettable(lua_State* L, const TObject* t, TObject* key, StkId val);
void luaV_settable(lua_State* L, const TObject* t, TObject* key, StkId val);
// Runs the Lua function of frame L->ci until that frame returns; returns its first result.
StkId luaV_execute(lua_State* L);
// Concatenates `total' values ending at register `last' of the current frame, into the first.
void luaV_concat(lua_State* L, int total, int last);
