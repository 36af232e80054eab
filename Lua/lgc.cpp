// Garbage collector: stop-the-world mark and sweep, weak tables, userdata finalisers.
#include "Lua/lgc.h"

#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lmem.h"
#include "Lua/lstate.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"

namespace {

struct GCState {
  GCObject* gray;  // objects marked whose references are still to be traversed
  Table* weak;     // weak tables found in this collection, linked through gclist
  global_State* g;
};

void setmark(GCObject* o) {
  o->marked |= MARKBIT;
}

GCObject*& gclistof(GCObject* o) {
  switch (o->tt) {
    case LUA_TTABLE:
      return static_cast<Table*>(o)->gclist;
    case LUA_TFUNCTION:
      return static_cast<Closure*>(o)->gclist;
    case LUA_TTHREAD:
      return static_cast<lua_State*>(o)->gclist;
    default:
      return static_cast<Proto*>(o)->gclist;
  }
}

void reallymarkobject(GCState* st, GCObject* o);

void markvalue(GCState* st, const TObject* o) {
  if (iscollectable(o) && ttype(o) != LUA_TDEADKEY && !ismarked(gcvalue(o))) reallymarkobject(st, gcvalue(o));
}

void markgc(GCState* st, GCObject* o) {
  if (o != nullptr && !ismarked(o)) reallymarkobject(st, o);
}

// An open upvalue always marks the slot it refers to: its thread may be unreachable.
void markupval(GCState* st, UpVal* uv) {
  if (uv == nullptr) return;
  setmark(uv);
  markvalue(st, uv->v);
}

void reallymarkobject(GCState* st, GCObject* o) {
  setmark(o);
  switch (o->tt) {
    case LUA_TSTRING:
      return;
    case LUA_TUSERDATA:
      markgc(st, static_cast<Udata*>(o)->metatable);
      return;
    case LUA_TUPVAL:
      markupval(st, static_cast<UpVal*>(o));
      return;
    default:  // table, function, thread, proto: traversed later
      gclistof(o) = st->gray;
      st->gray = o;
  }
}

// {======================================================================
// Traversal
// =======================================================================

// Weak parts are left unmarked, except strings, which count as values and are always kept.
void condmark(GCState* st, const TObject* o, bool weak) {
  if (!weak || ttisstring(o)) markvalue(st, o);
}

void traversetable(GCState* st, Table* h) {
  markgc(st, h->metatable);
  bool weakkey = false, weakvalue = false;
  const TObject* mode = h->metatable ? fasttm(st->g->mainthread, h->metatable, TM_MODE) : nullptr;
  if (mode && ttisstring(mode)) {
    weakkey = std::strchr(svalue(mode), 'k') != nullptr;
    weakvalue = std::strchr(svalue(mode), 'v') != nullptr;
  }
  h->marked &= static_cast<lu_byte>(~(KEYWEAKBIT | VALUEWEAKBIT));
  if (weakkey || weakvalue) {
    if (weakkey) h->marked |= KEYWEAKBIT;
    if (weakvalue) h->marked |= VALUEWEAKBIT;
    h->gclist = st->weak;
    st->weak = h;
  }
  for (int i = 0; i < h->sizearray; i++) condmark(st, &h->array[i], weakvalue);
  for (int i = sizenode(h) - 1; i >= 0; i--) {
    Node* n = &h->node[i];
    if (ttisnil(gval(n))) {
      if (iscollectable(gkey(n))) gkey(n)->tt = LUA_TDEADKEY;  // its object may die
      continue;
    }
    condmark(st, gkey(n), weakkey);
    condmark(st, gval(n), weakvalue);
  }
}

void traverseproto(GCState* st, Proto* f) {
  markgc(st, f->source);
  for (int i = 0; i < f->sizek; i++) markvalue(st, &f->k[i]);
  for (int i = 0; i < f->sizeupvalues; i++) markgc(st, f->upvalues[i]);
  for (int i = 0; i < f->sizep; i++) markgc(st, f->p[i]);
  for (int i = 0; i < f->sizelocvars; i++) markgc(st, f->locvars[i].varname);
}

void traverseclosure(GCState* st, Closure* cl) {
  if (cl->isC) {
    CClosure* c = cl_c(cl);
    for (int i = 0; i < c->nupvalues; i++) markvalue(st, &c->upvalue[i]);
    return;
  }
  LClosure* l = cl_l(cl);
  markvalue(st, &l->g);
  markgc(st, l->p);
  for (int i = 0; i < l->nupvalues; i++) markupval(st, l->upvals[i]);
}

// Marks the live part of a stack and clears the rest, so stale values keep nothing alive.
void traversestack(GCState* st, lua_State* L1) {
  markvalue(st, gt(L1));
  if (L1->stack == nullptr) return;
  for (StkId o = L1->stack; o < L1->top; o++) markvalue(st, o);
  for (StkId o = L1->top; o < L1->stack + L1->stacksize; o++) setnilvalue(o);
}

void propagatemarks(GCState* st) {
  while (st->gray) {
    GCObject* o = st->gray;
    st->gray = gclistof(o);
    switch (o->tt) {
      case LUA_TTABLE:
        traversetable(st, static_cast<Table*>(o));
        break;
      case LUA_TFUNCTION:
        traverseclosure(st, static_cast<Closure*>(o));
        break;
      case LUA_TTHREAD:
        traversestack(st, static_cast<lua_State*>(o));
        break;
      default:
        traverseproto(st, static_cast<Proto*>(o));
    }
  }
}

// }======================================================================

// {======================================================================
// Weak tables, finalisers
// =======================================================================

// True for a value a weak table drops: a collectable non-string object that was not reached.
bool iscleared(const TObject* o) {
  if (!iscollectable(o) || ttisstring(o) || ttype(o) == LUA_TDEADKEY) return false;
  return !ismarked(gcvalue(o));
}

void clearvalues(Table* h) {
  for (int i = 0; i < h->sizearray; i++)
    if (iscleared(&h->array[i])) setnilvalue(&h->array[i]);
  for (int i = sizenode(h) - 1; i >= 0; i--) {
    Node* n = &h->node[i];
    if (!ttisnil(gval(n)) && iscleared(gval(n))) setnilvalue(gval(n));
  }
}

void clearkeys(Table* h) {
  for (int i = sizenode(h) - 1; i >= 0; i--) {
    Node* n = &h->node[i];
    if (!ttisnil(gval(n)) && iscleared(gkey(n))) {
      setnilvalue(gval(n));
      gkey(n)->tt = LUA_TDEADKEY;
    }
  }
}

void clearweak(Table* list, lu_byte which) {
  for (Table* h = list; h != nullptr; h = static_cast<Table*>(h->gclist)) {
    if ((which & VALUEWEAKBIT) && (h->marked & VALUEWEAKBIT)) clearvalues(h);
    if ((which & KEYWEAKBIT) && (h->marked & KEYWEAKBIT)) clearkeys(h);
  }
}

// Moves unreachable userdata with a __gc to tmudata (newest first); returns their bytes.
lu_mem separateudata(lua_State* L) {
  global_State* g = G(L);
  lu_mem deadmem = 0;
  GCObject** p = &g->rootudata;
  GCObject** lastcollected = &g->tmudata;
  while (*lastcollected) lastcollected = &(*lastcollected)->next;
  GCObject* curr;
  while ((curr = *p) != nullptr) {
    Udata* u = static_cast<Udata*>(curr);
    if (ismarked(curr) || (curr->marked & FINALIZEDBIT)) {
      p = &curr->next;
    } else if (fasttm(L, u->metatable, TM_GC) == nullptr) {
      curr->marked |= FINALIZEDBIT;  // nothing to run: free it in this sweep
      p = &curr->next;
    } else {
      deadmem += sizeudata(u->len);
      *p = curr->next;
      curr->next = nullptr;  // link `curr' at the end of `collected' list
      *lastcollected = curr;
      lastcollected = &curr->next;
    }
  }
  return deadmem;
}

void marktmu(GCState* st) {
  for (GCObject* u = st->g->tmudata; u != nullptr; u = u->next) {
    u->marked |= FINALIZEDBIT;  // the finaliser runs once
    reallymarkobject(st, u);
  }
}

// }======================================================================

// {======================================================================
// Sweep
// =======================================================================

void freeobj(lua_State* L, GCObject* o) {
  switch (o->tt) {
    case LUA_TPROTO:
      luaF_freeproto(L, static_cast<Proto*>(o));
      break;
    case LUA_TFUNCTION:
      luaF_freeclosure(L, static_cast<Closure*>(o));
      break;
    case LUA_TUPVAL:
      luaM_freelem(L, static_cast<UpVal*>(o));
      break;
    case LUA_TTABLE:
      luaH_free(L, static_cast<Table*>(o));
      break;
    case LUA_TTHREAD:
      luaE_freethread(L, static_cast<lua_State*>(o));
      break;
    case LUA_TSTRING:
      luaM_free(L, o, sizestring(static_cast<TString*>(o)->len));
      break;
    case LUA_TUSERDATA:
      luaM_free(L, o, sizeudata(static_cast<Udata*>(o)->len));
      break;
  }
}

// Frees unmarked objects of a list (all of them when all) and clears the marks of the rest;
// returns the number freed.
lu_hash sweeplist(lua_State* L, GCObject** p, bool all) {
  lu_hash freed = 0;
  GCObject* curr;
  while ((curr = *p) != nullptr) {
    if (!all && (curr->marked & (MARKBIT | FIXEDBIT))) {
      curr->marked &= static_cast<lu_byte>(~MARKBIT);
      p = &curr->next;
    } else {
      *p = curr->next;
      freeobj(L, curr);
      freed++;
    }
  }
  return freed;
}

void sweepstrings(lua_State* L, bool all) {
  stringtable* tb = &G(L)->strt;
  for (int i = 0; i < tb->size; i++) tb->nuse -= sweeplist(L, &tb->hash[i], all);
}

void checkSizes(lua_State* L) {
  global_State* g = G(L);
  if (g->strt.nuse < static_cast<lu_hash>(g->strt.size / 4) && g->strt.size > MINSTRTABSIZE * 2)
    luaS_resize(L, g->strt.size / 2);  // table is too big
  if (luaZ_sizebuffer(&g->buff) > static_cast<size_t>(LUA_MINBUFFER) * 2)
    luaZ_resizebuffer(L, &g->buff, luaZ_sizebuffer(&g->buff) / 2);
}

// }======================================================================

void mark(lua_State* L, GCState* st) {
  global_State* g = G(L);
  st->g = g;
  st->gray = nullptr;
  st->weak = nullptr;
  reallymarkobject(st, g->mainthread);
  markvalue(st, registry(L));
  if (L != g->mainthread) markgc(st, L);
  propagatemarks(st);
}

void collect(lua_State* L) {
  global_State* g = G(L);
  GCState st;
  mark(L, &st);
  clearweak(st.weak, VALUEWEAKBIT);
  lu_mem deadmem = separateudata(L);
  marktmu(&st);
  propagatemarks(&st);
  clearweak(st.weak, KEYWEAKBIT | VALUEWEAKBIT);
  sweeplist(L, &g->rootudata, false);
  sweepstrings(L, false);
  sweeplist(L, &g->rootgc, false);
  g->mainthread->marked |= FIXEDBIT;
  // Userdata waiting for __gc keep their marks until they rejoin rootudata.
  for (GCObject* u = g->tmudata; u != nullptr; u = u->next) u->marked &= static_cast<lu_byte>(~MARKBIT);
  checkSizes(L);
  lu_mem live = g->nblocks > deadmem ? g->nblocks - deadmem : 0;
  g->GCthreshold = 2 * live;
}

// Calls the __gc of the oldest pending userdata; it rejoins rootudata as finalised.
void do1gcTM(lua_State* L, Udata* udata) {
  const TObject* tm = fasttm(L, udata->metatable, TM_GC);
  if (tm == nullptr) return;
  setobj2s(L->top, tm);
  setuvalue(L->top + 1, udata);
  L->top += 2;
  luaD_call(L, L->top - 2, 0);
}

}  // namespace

void luaC_link(lua_State* L, GCObject* o, lu_byte tt) {
  o->next = G(L)->rootgc;
  G(L)->rootgc = o;
  o->marked = 0;
  o->tt = tt;
}

void luaC_collectgarbage(lua_State* L) {
  global_State* g = G(L);
  if (g->gcrunning) return;
  g->gcrunning = true;
  collect(L);
  g->gcrunning = false;
  // Finalisers run unprotected: an error propagates to whatever triggered the collection.
  while (g->tmudata) {
    Udata* udata = static_cast<Udata*>(g->tmudata);
    g->tmudata = udata->next;    // remove udata from `tmudata'
    udata->next = g->rootudata;  // return it to `root' list
    g->rootudata = udata;
    udata->marked |= FINALIZEDBIT;
    ptrdiff_t oldtop = savestack(L, L->top);
    luaD_checkstack(L, 3);
    do1gcTM(L, udata);
    L->top = restorestack(L, oldtop);
  }
}

void luaC_checkGC(lua_State* L) {
  if (G(L)->nblocks >= G(L)->GCthreshold) luaC_collectgarbage(L);
}

void luaC_callallgcTM(lua_State* L) {
  global_State* g = G(L);
  // Every userdata with a __gc becomes pending, newest first.
  GCObject** p = &g->rootudata;
  GCObject** last = &g->tmudata;
  while (*last) last = &(*last)->next;
  GCObject* curr;
  while ((curr = *p) != nullptr) {
    Udata* u = static_cast<Udata*>(curr);
    if ((curr->marked & FINALIZEDBIT) || fasttm(L, u->metatable, TM_GC) == nullptr) {
      p = &curr->next;
      continue;
    }
    curr->marked |= FINALIZEDBIT;
    *p = curr->next;
    curr->next = nullptr;
    *last = curr;
    last = &curr->next;
  }
  g->gcrunning = true;  // no collection while closing
  while (g->tmudata) {
    Udata* udata = static_cast<Udata*>(g->tmudata);
    g->tmudata = udata->next;
    udata->next = g->rootudata;
    g->rootudata = udata;
    luaD_checkstack(L, 3);
    do1gcTM(L, udata);
  }
}

void luaC_freeall(lua_State* L) {
  global_State* g = G(L);
  sweeplist(L, &g->rootudata, true);
  sweeplist(L, &g->tmudata, true);
  sweepstrings(L, true);
  while (g->rootgc) {  // freeing threads may close upvalues onto the list
    GCObject* o = g->rootgc;
    g->rootgc = o->next;
    freeobj(L, o);
  }
}
