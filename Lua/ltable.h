// Lua tables: array part for 1..n and a chained scatter hash part with Brent's variation.
#pragma once

#include "Lua/lobject.h"
#include "Base/Saturate.h"

const TObject* luaH_getnum(Table* t, int key);
TObject* luaH_setnum(lua_State* L, Table* t, int key);
inline const TObject* luaH_getstr(Table* t, TString* key) {
  for (Node* n = &t->node[lmod(key->hash, sizenode(t))]; n != nullptr; n = n->next)
    if (ttisstring(gkey(n)) && tsvalue(gkey(n)) == key) return gval(n);
  return &luaO_nilobject;
}
const TObject* luaH_get(Table* t, const TObject* key);
// The slot for key, created (holding nil) when absent; the caller stores the value.
// Raises "table index is nil" / "table index is NaN".
TObject* luaH_set(lua_State* L, Table* t, const TObject* key);
// narray: array-part size; lnhash: log2 of the hash-part size (0 = none).
Table* luaH_new(lua_State* L, int narray, int lnhash);
void luaH_free(lua_State* L, Table* t);
// Replaces the key at key with the next key and pushes nothing; returns 0 at the end.
// The value is stored in key+1. Raises "invalid key for `next'" for an unknown key.
int luaH_next(lua_State* L, Table* t, StkId key);
Node* luaH_mainposition(const Table* t, const TObject* key);

// The array slot of an integral number key within the array part, or nullptr: the VM's fast path.
inline TObject* luaH_arrayslot(const Table* t, const TObject* key) {
  if (!ttisnumber(key)) return nullptr;
  lua_Number n = nvalue(key);
  if (!(n >= 1 && n <= static_cast<lua_Number>(t->sizearray))) return nullptr;  // also refuses NaN
  int k = VkSatS32(n);  // in range, so the conversion is exact
  return static_cast<lua_Number>(k) == n ? &t->array[k - 1] : nullptr;
}
