// Lua tables: keys 1..n in an array part, the rest in a chained scatter table (Brent's variation)
// whose colliding node not in its main position is moved out of the way.
#include "Lua/ltable.h"

#include <cmath>
#include <cstddef>

#include "Lua/ldebug.h"
#include "Lua/ldo.h"
#include "Lua/lgc.h"
#include "Lua/lmem.h"
#include "Lua/lstate.h"
#include "Base/Saturate.h"

namespace {

constexpr int MAXASIZE = 1 << MAXBITS;

lu_hash hashnum(lua_Number n) {
  n += 0;  // -0 and 0 are the same key
  uint32_t bits;
  std::memcpy(&bits, &n, sizeof(bits));
  return bits ^ (bits >> 9) ^ (bits >> 17);
}

lu_hash hashpointer(const void* p) {
  uintptr_t u = reinterpret_cast<uintptr_t>(p);
  return static_cast<lu_hash>(u >> 3) ^ static_cast<lu_hash>(u >> 32);
}

// The int value of an integral number key, or false.
Node* numposition(const Table* t, lua_Number n) {
  return t->node + lmod(hashnum(n), sizenode(t));
}

bool numtoint(lua_Number n, int* k) {
  *k = VkSatS32(n);
  return static_cast<lua_Number>(*k) == n;
}

// Index in the array part for key, or 0 when key is not an integer in 1..MAXASIZE.
int arrayindex(const TObject* key) {
  int k;
  if (ttisnumber(key) && numtoint(nvalue(key), &k) && k >= 1 && k <= MAXASIZE) return k;
  return 0;
}

Node* nodeof(const TObject* v) {
  return reinterpret_cast<Node*>(const_cast<char*>(reinterpret_cast<const char*>(v) - offsetof(Node, i_val)));
}

// Position after `key' in traversal order: array indices first, then node indices.
int findindex(lua_State* L, Table* t, StkId key) {
  if (ttisnil(key)) return -1;  // first iteration
  int i = arrayindex(key);
  if (i > 0 && i <= t->sizearray) return i - 1;
  const TObject* v = luaH_get(t, key);
  if (v != &luaO_nilobject) return static_cast<int>(nodeof(v) - t->node) + t->sizearray;
  if (iscollectable(key)) {  // a key whose value was cleared and whose object died
    for (int n = 0; n < sizenode(t); n++) {
      Node* nd = &t->node[n];
      if (ttype(gkey(nd)) == LUA_TDEADKEY && gcvalue(gkey(nd)) == gcvalue(key)) return n + t->sizearray;
    }
  }
  luaG_runerror(L, "invalid key for `next'");
}

// {======================================================================
// Rehash
// =======================================================================

// nums[i] counts the integer keys k with 2^(i-1) < k <= 2^i; returns the total of integer keys.
int numusearray(const Table* t, int* nums) {
  int total = 0, i = 1;
  for (int lg = 0, ttlg = 1; lg <= MAXBITS; lg++, ttlg *= 2) {
    int lc = 0;
    int lim = ttlg < t->sizearray ? ttlg : t->sizearray;
    for (; i <= lim; i++)
      if (!ttisnil(&t->array[i - 1])) lc++;
    nums[lg] += lc;
    total += lc;
  }
  return total;
}

void countint(const TObject* key, int* nums, int* nasize) {
  int k = arrayindex(key);
  if (k > 0) {
    nums[luaO_log2(static_cast<unsigned>(k - 1)) + 1]++;
    (*nasize)++;
  }
}

// Counts every used slot; integer keys go to nums as well.
int numuse(const Table* t, int* nums, int* nasize) {
  *nasize = numusearray(t, nums);
  int totaluse = *nasize;
  for (int i = sizenode(t) - 1; i >= 0; i--) {
    Node* n = &t->node[i];
    if (!ttisnil(gval(n))) {
      countint(gkey(n), nums, nasize);
      totaluse++;
    }
  }
  return totaluse;
}

// The largest n = 2^i with more than n/2 of the slots 1..n in use; narray: integer keys in, used out.
int computesizes(const int* nums, int* narray) {
  int a = 0, na = 0, n = 0;
  for (int i = 0, twotoi = 1; twotoi / 2 < *narray && i <= MAXBITS; i++, twotoi *= 2) {
    if (nums[i] > 0) {
      a += nums[i];
      if (a > twotoi / 2) {
        n = twotoi;
        na = a;
      }
    }
  }
  *narray = na;
  return n;
}

void setarrayvector(lua_State* L, Table* t, int size) {
  luaM_reallocvector(L, t->array, static_cast<lu_mem>(t->sizearray), static_cast<lu_mem>(size));
  for (int i = t->sizearray; i < size; i++) setnilvalue(&t->array[i]);
  t->sizearray = size;
}

int ceillog2(int n) {
  return n <= 1 ? 0 : luaO_log2(static_cast<unsigned>(n - 1)) + 1;
}

// A hash part for at least nhsize entries (none: the shared empty node).
void setnodevector(lua_State* L, Table* t, int nhsize) {
  int lsize = ceillog2(nhsize);
  if (lsize > MAXBITS) luaG_runerror(L, "table overflow");
  if (nhsize == 0) {            // no elements to hash part?
    t->node = G(L)->dummynode;  // use common `dummynode'
    setnilvalue(gkey(t->node));
    setnilvalue(gval(t->node));
    t->node->next = nullptr;
  } else {
    int size = twoto(lsize);
    t->node = luaM_newvector<Node>(L, static_cast<lu_mem>(size));
    for (int i = 0; i < size; i++) {
      t->node[i].next = nullptr;
      setnilvalue(gkey(&t->node[i]));
      setnilvalue(gval(&t->node[i]));
    }
  }
  t->lsizenode = static_cast<lu_byte>(lsize);
  t->firstfree = &t->node[sizenode(t) - 1];  // first free position to be used
}

void resize(lua_State* L, Table* t, int nasize, int nhsize) {
  int oldasize = t->sizearray;
  int oldhsize = t->lsizenode;
  Node* nold = t->node;
  bool olddummy = (nold == G(L)->dummynode);
  Node dummycopy = *nold;  // the shared dummy is rewritten by setnodevector
  if (nasize > oldasize) setarrayvector(L, t, nasize);
  setnodevector(L, t, nhsize);
  if (nasize < oldasize) {  // array part must shrink?
    t->sizearray = nasize;
    for (int i = nasize; i < oldasize; i++)  // re-insert vanishing slice
      if (!ttisnil(&t->array[i])) setobj2t(luaH_setnum(L, t, i + 1), &t->array[i]);
    luaM_reallocvector(L, t->array, static_cast<lu_mem>(oldasize), static_cast<lu_mem>(nasize));
  }
  Node* src = olddummy ? &dummycopy : nold;
  for (int i = twoto(oldhsize) - 1; i >= 0; i--) {  // re-insert elements of the old hash part
    Node* old = src + i;
    if (!ttisnil(gval(old))) setobj2t(luaH_set(L, t, gkey(old)), gval(old));
  }
  if (!olddummy) luaM_freearray(L, nold, static_cast<lu_mem>(twoto(oldhsize)));
}

void rehash(lua_State* L, Table* t, const TObject* extrakey) {
  int nums[MAXBITS + 1] = {};
  int nasize;
  int totaluse = numuse(t, nums, &nasize);
  countint(extrakey, nums, &nasize);
  totaluse++;
  int na = computesizes(nums, &nasize);
  resize(L, t, na, totaluse - nasize);
}

// }======================================================================

Node* getfreepos(lua_State* L, Table* t) {
  if (t->node == G(L)->dummynode) return nullptr;
  while (t->firstfree >= t->node) {
    Node* n = t->firstfree;
    if (ttisnil(gkey(n))) return n;
    if (t->firstfree == t->node) break;
    t->firstfree--;
  }
  return nullptr;
}

// Inserts a new key. A colliding node that is not in its own main position moves to a free
// slot; otherwise the new key goes to the free slot, chained after its main position.
TObject* newkey(lua_State* L, Table* t, const TObject* key) {
  Node* mp = luaH_mainposition(t, key);
  if (!ttisnil(gval(mp)) || mp == G(L)->dummynode) {
    Node* n = getfreepos(L, t);
    if (n == nullptr) {  // cannot find a free place?
      rehash(L, t, key);
      return luaH_set(L, t, key);
    }
    Node* othern = luaH_mainposition(t, gkey(mp));
    if (othern != mp) {  // colliding node is out of its main position: move it
      while (othern->next != mp) othern = othern->next;
      othern->next = n;
      *n = *mp;
      mp->next = nullptr;
      setnilvalue(gval(mp));
    } else {  // new node will go into free position
      n->next = mp->next;
      mp->next = n;
      mp = n;
    }
  }
  setobj2t(gkey(mp), key);
  return gval(mp);
}

const TObject* getgeneric(Table* t, const TObject* key) {
  for (Node* n = luaH_mainposition(t, key); n != nullptr; n = n->next)
    if (luaO_rawequalObj(gkey(n), key)) return gval(n);
  return &luaO_nilobject;
}

}  // namespace

Node* luaH_mainposition(const Table* t, const TObject* key) {
  Node* nodes = t->node;
  int size = sizenode(t);
  switch (ttype(key)) {
    case LUA_TNUMBER:
      return nodes + lmod(hashnum(nvalue(key)), size);
    case LUA_TSTRING:
      return nodes + lmod(tsvalue(key)->hash, size);
    case LUA_TBOOLEAN:
      return nodes + lmod(static_cast<lu_hash>(bvalue(key)), size);
    case LUA_TLIGHTUSERDATA:
      return nodes + lmod(hashpointer(pvalue(key)), size);
    default:
      return nodes + lmod(hashpointer(gcvalue(key)), size);
  }
}

int luaH_next(lua_State* L, Table* t, StkId key) {
  int i = findindex(L, t, key);
  for (i++; i < t->sizearray; i++) {
    if (!ttisnil(&t->array[i])) {
      setnvalue(key, static_cast<lua_Number>(i + 1));
      setobj2s(key + 1, &t->array[i]);
      return 1;
    }
  }
  for (i -= t->sizearray; i < sizenode(t); i++) {
    if (!ttisnil(gval(&t->node[i]))) {
      setobj2s(key, gkey(&t->node[i]));
      setobj2s(key + 1, gval(&t->node[i]));
      return 1;
    }
  }
  return 0;
}

Table* luaH_new(lua_State* L, int narray, int lnhash) {
  Table* t = luaM_new<Table>(L);
  t->metatable = nullptr;
  t->flags = static_cast<lu_byte>(~0);
  t->array = nullptr;
  t->sizearray = 0;
  t->lsizenode = 0;
  t->node = nullptr;
  t->gclist = nullptr;
  if (narray < 0 || narray > MAXASIZE) narray = 0;
  if (lnhash < 0 || lnhash > MAXBITS) lnhash = 0;
  setarrayvector(L, t, narray);
  setnodevector(L, t, lnhash == 0 ? 0 : twoto(lnhash));
  luaC_link(L, t, LUA_TTABLE);
  return t;
}

void luaH_free(lua_State* L, Table* t) {
  if (t->node != G(L)->dummynode) luaM_freearray(L, t->node, static_cast<lu_mem>(sizenode(t)));
  luaM_freearray(L, t->array, static_cast<lu_mem>(t->sizearray));
  luaM_freelem(L, t);
}

const TObject* luaH_getnum(Table* t, int key) {
  if (key >= 1 && key <= t->sizearray) return &t->array[key - 1];
  lua_Number nk = static_cast<lua_Number>(key);
  for (Node* n = numposition(t, nk); n != nullptr; n = n->next)
    if (ttisnumber(gkey(n)) && nvalue(gkey(n)) == nk) return gval(n);
  return &luaO_nilobject;
}

const TObject* luaH_get(Table* t, const TObject* key) {
  switch (ttype(key)) {
    case LUA_TSTRING:
      return luaH_getstr(t, tsvalue(key));
    case LUA_TNUMBER: {
      int k;
      if (numtoint(nvalue(key), &k)) return luaH_getnum(t, k);
      return getgeneric(t, key);
    }
    case LUA_TNIL:
      return &luaO_nilobject;
    default:
      return getgeneric(t, key);
  }
}

TObject* luaH_set(lua_State* L, Table* t, const TObject* key) {
  const TObject* p = luaH_get(t, key);
  t->flags = 0;
  if (p != &luaO_nilobject) return const_cast<TObject*>(p);
  if (ttisnil(key)) luaG_runerror(L, "table index is nil");
  if (ttisnumber(key) && nvalue(key) != nvalue(key)) luaG_runerror(L, "table index is NaN");
  return newkey(L, t, key);
}

TObject* luaH_setnum(lua_State* L, Table* t, int key) {
  const TObject* p = luaH_getnum(t, key);
  t->flags = 0;
  if (p != &luaO_nilobject) return const_cast<TObject*>(p);
  TObject k;
  setnvalue(&k, static_cast<lua_Number>(key));
  return newkey(L, t, &k);
}
