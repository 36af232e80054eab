// Debug interface helpers: error messages with positions and variable names, and the code checker.
#pragma once

#include "Lua/lstate.h"

inline int pcRel(const Instruction* pc, const Proto* p) {
  return static_cast<int>(pc - p->code) - 1;
}
inline int getline(const Proto* f, int pc) {
  return f->lineinfo ? f->lineinfo[pc] : 0;
}

[[noreturn]] void luaG_typeerror(lua_State* L, const TObject* o, const char* opname);
[[noreturn]] void luaG_concaterror(lua_State* L, StkId p1, StkId p2);
[[noreturn]] void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2);
[[noreturn]] void luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2);
[[noreturn]] void luaG_runerror(lua_State* L, const char* fmt, ...);
// Raises the value on the top, through the current error handler.
[[noreturn]] void luaG_errormsg(lua_State* L);
// Static check of a loaded prototype (not of its nested ones); 1 when the code is safe to run.
int luaG_checkcode(const Proto* pt);
