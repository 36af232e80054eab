// Garbage collector: stop-the-world mark and sweep with the 5.0 threshold rule.
#pragma once

#include "Lua/lobject.h"

// Bits of GCObject::marked.
constexpr lu_byte MARKBIT = 1 << 0;       // reached in this collection
constexpr lu_byte FINALIZEDBIT = 1 << 1;  // userdata whose __gc already ran (or has none)
constexpr lu_byte KEYWEAKBIT = 1 << 2;    // table with weak keys (set during a collection)
constexpr lu_byte VALUEWEAKBIT = 1 << 3;  // table with weak values
constexpr lu_byte FIXEDBIT = 1 << 4;      // never collected

inline bool ismarked(const GCObject* o) {
  return (o->marked & MARKBIT) != 0;
}

// Runs a full collection when the allocated bytes reached the threshold.
void luaC_checkGC(lua_State* L);
void luaC_collectgarbage(lua_State* L);
// Links a new object into the collector's list (strings and userdata have their own lists).
void luaC_link(lua_State* L, GCObject* o, lu_byte tt);
// lua_close: runs every pending __gc (protected, repeating until none fails).
void luaC_callallgcTM(lua_State* L);
// Frees every object, fixed or not.
void luaC_freeall(lua_State* L);
