// String table (interning) and userdata allocation.
#include "Lua/lstring.h"

#include "Lua/lmem.h"
#include "Lua/lstate.h"

namespace {

// FNV-1a over at most about 32 sampled bytes, so long strings hash in bounded time.
lu_hash hashbytes(const char* str, size_t l) {
  lu_hash h = 2166136261u ^ static_cast<lu_hash>(l);
  // Sampling runs from the last byte backwards. With l = 100 the step is 4 and 25 bytes are read;
  // below 32 the step is 1 and each byte counts.
  size_t step = (l >> 5) + 1;
  for (size_t i = l; i >= step; i -= step) {
    h ^= static_cast<unsigned char>(str[i - 1]);
    h *= 16777619u;
  }
  return h;
}

TString* newlstr(lua_State* L, const char* str, size_t l, lu_hash h) {
  if (l + 1 > static_cast<size_t>(MAX_INT) - sizeof(TString)) luaM_toobig(L);
  TString* ts = static_cast<TString*>(luaM_malloc(L, sizestring(l)));
  ts->len = l;
  ts->hash = h;
  ts->marked = 0;
  ts->tt = LUA_TSTRING;
  ts->reserved = 0;
  std::memcpy(getstr(ts), str, l);
  // The terminator lies outside len, in the extra byte that sizestring adds.
  getstr(ts)[l] = '\0';
  stringtable* tb = &G(L)->strt;
  int slot = lmod(h, tb->size);
  ts->next = tb->hash[slot];  // chain new entry
  tb->hash[slot] = ts;
  tb->nuse++;
  // Doubling once entries outnumber slots keeps the average chain near one.
  if (tb->nuse > static_cast<lu_hash>(tb->size) && tb->size <= MAX_INT / 2) luaS_resize(L, tb->size * 2);
  return ts;
}

}  // namespace

void luaS_resize(lua_State* L, int newsize) {
  GCObject** newhash = luaM_newvector<GCObject*>(L, static_cast<lu_mem>(newsize));
  stringtable* tb = &G(L)->strt;
  for (int i = 0; i < newsize; i++) newhash[i] = nullptr;
  for (int i = 0; i < tb->size; i++) {  // rehash
    GCObject* p = tb->hash[i];
    while (p) {
      GCObject* next = p->next;
      // The stored hash is enough to rechain without rereading the bytes: hash 37 sits in slot 5
      // of 32 and in slot 37 of 64.
      int h1 = lmod(static_cast<TString*>(p)->hash, newsize);
      p->next = newhash[h1];
      newhash[h1] = p;
      p = next;
    }
  }
  luaM_freearray(L, tb->hash, static_cast<lu_mem>(tb->size));
  tb->size = newsize;
  tb->hash = newhash;
}

TString* luaS_newlstr(lua_State* L, const char* str, size_t l) {
  lu_hash h = hashbytes(str, l);
  stringtable* tb = &G(L)->strt;
  // The table must already have slots here, so f_luaopen resizes it before making its first
  // string.
  for (GCObject* o = tb->hash[lmod(h, tb->size)]; o != nullptr; o = o->next) {
    TString* ts = static_cast<TString*>(o);
    // Length and hash reject most mismatches cheaply; memcmp then compares past embedded zeros.
    if (ts->len == l && ts->hash == h && std::memcmp(str, getstr(ts), l) == 0) return ts;
  }
  return newlstr(L, str, l, h);
}

Udata* luaS_newudata(lua_State* L, size_t s) {
  if (s > static_cast<size_t>(MAX_INT) - sizeof(Udata)) luaM_toobig(L);
  Udata* u = static_cast<Udata*>(luaM_malloc(L, sizeudata(s)));
  u->marked = 0;
  u->tt = LUA_TUSERDATA;
  u->len = s;
  u->metatable = nullptr;
  u->next = G(L)->rootudata;  // chain it on udata list
  G(L)->rootudata = u;
  // The s payload bytes have not been initialized here.
  return u;
}
