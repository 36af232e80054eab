// Interface to the memory manager: every block the core allocates goes through luaM_realloc,
// which keeps the byte count the collector's threshold rule reads.
#pragma once

#include "Lua/lobject.h"

#define MEMERRMSG "not enough memory"

// Resizes a block (size 0 frees it); raises LUA_ERRMEM when the host is out of memory.
void* luaM_realloc(lua_State* L, void* oldblock, lu_mem oldsize, lu_mem size);
// Grows a vector to about twice its size, capped at limit elements (error message errormsg beyond).
void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg);
// Raises "memory allocation error: block too big" (a size overflow).
[[noreturn]] void luaM_toobig(lua_State* L);

inline void luaM_free(lua_State* L, void* b, lu_mem s) {
  luaM_realloc(L, b, s, 0);
}
inline void* luaM_malloc(lua_State* L, lu_mem s) {
  return luaM_realloc(L, nullptr, 0, s);
}

template <typename T>
inline void luaM_freelem(lua_State* L, T* b) {
  luaM_realloc(L, b, sizeof(T), 0);
}
template <typename T>
inline T* luaM_new(lua_State* L) {
  return static_cast<T*>(luaM_malloc(L, sizeof(T)));
}
// Checked n * sizeof(T): a count that would overflow is refused before any allocation.
template <typename T>
inline lu_mem luaM_vecsize(lua_State* L, lu_mem n) {
  if (n > static_cast<lu_mem>(MAX_INT) / sizeof(T)) luaM_toobig(L);
  return n * sizeof(T);
}
template <typename T>
inline T* luaM_newvector(lua_State* L, lu_mem n) {
  return static_cast<T*>(luaM_malloc(L, luaM_vecsize<T>(L, n)));
}
template <typename T>
inline void luaM_freearray(lua_State* L, T* b, lu_mem n) {
  luaM_realloc(L, b, n * sizeof(T), 0);
}
template <typename T>
inline void luaM_reallocvector(lua_State* L, T*& v, lu_mem oldn, lu_mem n) {
  v = static_cast<T*>(luaM_realloc(L, v, oldn * sizeof(T), luaM_vecsize<T>(L, n)));
}
// Makes room for element nelems (0-based) in v, whose capacity is size.
template <typename T>
inline void luaM_growvector(lua_State* L, T*& v, int nelems, int& size, int limit, const char* e) {
  if (nelems + 1 > size) v = static_cast<T*>(luaM_growaux(L, v, &size, sizeof(T), limit, e));
}
