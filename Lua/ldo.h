// Stack and call handling: growing the stack, calls and returns, errors and protected calls.
#pragma once

#include "Lua/lobject.h"
#include "Lua/lstate.h"
#include "Lua/lzio.h"

// The one exception the core throws; caught only in luaD_rawrunprotected.
struct LuaException {
  int status;
};

void luaD_reallocstack(lua_State* L, int newsize);
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);

inline void luaD_checkstack(lua_State* L, int n) {
  if (reinterpret_cast<char*>(L->stack_last) - reinterpret_cast<char*>(L->top) <=
      static_cast<ptrdiff_t>(n) * static_cast<ptrdiff_t>(sizeof(TObject)))
    luaD_growstack(L, n);
}
inline void incr_top(lua_State* L) {
  luaD_checkstack(L, 1);
  L->top++;
}
inline ptrdiff_t savestack(lua_State* L, StkId p) {
  return reinterpret_cast<char*>(p) - reinterpret_cast<char*>(L->stack);
}
inline StkId restorestack(lua_State* L, ptrdiff_t n) {
  return reinterpret_cast<StkId>(reinterpret_cast<char*>(L->stack) + n);
}
inline ptrdiff_t saveci(lua_State* L, CallInfo* p) {
  return reinterpret_cast<char*>(p) - reinterpret_cast<char*>(L->base_ci);
}
inline CallInfo* restoreci(lua_State* L, ptrdiff_t n) {
  return reinterpret_cast<CallInfo*>(reinterpret_cast<char*>(L->base_ci) + n);
}

// Type of protected functions, to be run by `runprotected'.
typedef void (*Pfunc)(lua_State* L, void* ud);

[[noreturn]] void luaD_throw(lua_State* L, int errcode);
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud);
// Runs func in protected mode with error handler ef (a stack offset, 0 = none); on error the
// stack is cut back to oldtop and holds the error object there.
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t oldtop, ptrdiff_t ef);
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop);

// Prepares a call of the value at func with its arguments above it. Returns nullptr when the
// call was a C function and is complete, otherwise the new Lua frame is active.
StkId luaD_precall(lua_State* L, StkId func, int nresults);
// Moves results from firstResult to the caller's frame and pops the frame.
inline void luaD_poscall(lua_State* L, int wanted, StkId firstResult) {
  StkId res = L->ci->func;  // res == final position of 1st result
  L->ci--;
  L->base = L->ci->base;                         // restore base
  while (wanted != 0 && firstResult < L->top) {  // move results to correct place
    *res++ = *firstResult++;
    wanted--;
  }
  while (wanted-- > 0) setnilvalue(res++);
  L->top = res;
}
// Calls func with the arguments above it to completion (a collector check point).
void luaD_call(lua_State* L, StkId func, int nResults);
// Loads a chunk (binary when bin) from z and pushes its main closure; returns a status.
int luaD_protectedparser(lua_State* L, ZIO* z, int bin);
