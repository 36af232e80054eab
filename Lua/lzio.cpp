// Buffered input streams over a chunk reader, and the growable string buffer.
#include "Lua/lzio.h"

#include <cstring>

#include "Lua/lmem.h"

int luaZ_fill(ZIO* z) {
  size_t size = 0;
  const char* buff = z->reader(nullptr, z->data, &size);  // 5.0 readers get no state
  if (buff == nullptr || size == 0) return EOZ;
  z->n = size - 1;
  z->p = buff;
  return static_cast<unsigned char>(*(z->p++));
}

int luaZ_lookahead(ZIO* z) {
  if (z->n == 0) {
    int c = luaZ_fill(z);
    if (c == EOZ) return c;
    z->n++;
    z->p--;
  }
  return static_cast<unsigned char>(*z->p);
}

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name) {
  z->reader = reader;
  z->data = data;
  z->name = name;
  z->n = 0;
  z->p = nullptr;
}

size_t luaZ_read(ZIO* z, void* b, size_t n) {
  char* dst = static_cast<char*>(b);
  while (n) {
    if (luaZ_lookahead(z) == EOZ) return n;  // return number of missing bytes
    size_t m = (n <= z->n) ? n : z->n;       // min. between n and z->n
    std::memcpy(dst, z->p, m);
    z->n -= m;
    z->p += m;
    dst += m;
    n -= m;
  }
  return 0;
}

void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size) {
  luaM_reallocvector(L, buff->buffer, buff->size, size);
  buff->size = size;
}

char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n) {
  if (n > buff->size) {
    if (n < static_cast<size_t>(LUA_MINBUFFER)) n = LUA_MINBUFFER;
    luaZ_resizebuffer(L, buff, n);
  }
  return buff->buffer;
}
