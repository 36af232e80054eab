// Buffered streams: the ZIO input a loader reads from, and the growable Mbuffer.
#pragma once

#include "Lua/lobject.h"

constexpr int EOZ = -1;  // end of stream

struct Zio {
  size_t n;       // bytes still unread
  const char* p;  // current position in buffer
  lua_Chunkreader reader;
  void* data;  // additional data for the reader
  const char* name;
};
typedef Zio ZIO;

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name);
// Refills the buffer and returns its first byte (consumed), or EOZ.
int luaZ_fill(ZIO* z);
// Reads n bytes into b; returns the number of bytes missing (0 on success).
size_t luaZ_read(ZIO* z, void* b, size_t n);
// The next byte without consuming it, or EOZ.
int luaZ_lookahead(ZIO* z);

inline int zgetc(ZIO* z) {
  if (z->n > 0) {
    z->n--;
    return static_cast<unsigned char>(*z->p++);
  }
  return luaZ_fill(z);
}
inline const char* zname(const ZIO* z) {
  return z->name;
}

// A growable byte buffer owned by the state's allocator.
struct Mbuffer {
  char* buffer;
  size_t size;
};

inline void luaZ_initbuffer(lua_State*, Mbuffer* buff) {
  buff->buffer = nullptr;
  buff->size = 0;
}
inline char* luaZ_buffer(Mbuffer* buff) {
  return buff->buffer;
}
inline size_t luaZ_sizebuffer(const Mbuffer* buff) {
  return buff->size;
}
void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size);
// Ensures at least n bytes and returns the buffer.
char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n);
inline void luaZ_freebuffer(lua_State* L, Mbuffer* buff) {
  luaZ_resizebuffer(L, buff, 0);
}
