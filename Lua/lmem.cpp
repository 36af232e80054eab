// Memory manager: realloc/free with the byte count the collector's threshold rule reads.
#include "Lua/lmem.h"

#include <cstdlib>

#include "Lua/ldebug.h"
#include "Lua/ldo.h"
#include "Lua/lstate.h"

namespace {

constexpr int MINSIZEARRAY = 4;

}  // namespace

void* luaM_growaux(lua_State* L, void* block, int* size, int size_elems, int limit, const char* errormsg) {
  int newsize;
  if (*size >= limit / 2) {  // cannot double it?
    if (*size >= limit - MINSIZEARRAY) luaG_runerror(L, errormsg);
    newsize = limit;  // still have at least MINSIZEARRAY free places
  } else {
    newsize = *size * 2;
    if (newsize < MINSIZEARRAY) newsize = MINSIZEARRAY;
  }
  lu_mem oldbytes = static_cast<lu_mem>(*size) * static_cast<lu_mem>(size_elems);
  lu_mem newbytes = static_cast<lu_mem>(newsize) * static_cast<lu_mem>(size_elems);
  void* newblock = luaM_realloc(L, block, oldbytes, newbytes);
  *size = newsize;  // update only when everything else is OK
  return newblock;
}

void luaM_toobig(lua_State* L) {
  luaG_runerror(L, "memory allocation error: block too big");
}

void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size) {
  if (size == 0) {
    std::free(block);
    block = nullptr;
  } else if (size >= static_cast<lu_mem>(MAX_INT)) {
    luaM_toobig(L);
  } else {
    void* nb = std::realloc(block, size);
    if (nb == nullptr) {
      if (L) luaD_throw(L, LUA_ERRMEM);
      return nullptr;
    }
    block = nb;
  }
  if (L && G(L)) G(L)->nblocks = G(L)->nblocks - oldsize + size;
  return block;
}
