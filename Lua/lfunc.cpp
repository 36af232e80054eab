// Prototypes, closures and upvalues (open while their variable lives on a stack).
#include "Lua/lfunc.h"

#include <new>

#include "Lua/lgc.h"
#include "Lua/lmem.h"
#include "Lua/lstate.h"

Closure* luaF_newCclosure(lua_State* L, int nelems) {
  CClosure* c = static_cast<CClosure*>(luaM_malloc(L, sizeCclosure(nelems)));
  c->isC = 1;
  c->nupvalues = static_cast<lu_byte>(nelems);
  c->gclist = nullptr;
  c->f = nullptr;
  for (int i = 0; i < nelems; i++) setnilvalue(&c->upvalue[i]);
  luaC_link(L, c, LUA_TFUNCTION);
  return c;
}

Closure* luaF_newLclosure(lua_State* L, int nelems, const TObject* e) {
  LClosure* c = static_cast<LClosure*>(luaM_malloc(L, sizeLclosure(nelems)));
  c->isC = 0;
  c->nupvalues = static_cast<lu_byte>(nelems);
  c->gclist = nullptr;
  c->p = nullptr;
  c->g = *e;
  for (int i = 0; i < nelems; i++) c->upvals[i] = nullptr;
  luaC_link(L, c, LUA_TFUNCTION);
  return c;
}

UpVal* luaF_findupval(lua_State* L, StkId level) {
  GCObject** pp = &L->openupval;
  UpVal* p;
  while ((p = static_cast<UpVal*>(*pp)) != nullptr && p->v >= level) {
    if (p->v == level) return p;
    pp = &p->next;
  }
  UpVal* v = luaM_new<UpVal>(L);  // not found: create a new one
  v->tt = LUA_TUPVAL;
  v->marked = 0;
  v->v = level;  // current value lives in the stack
  setnilvalue(&v->value);
  v->next = *pp;  // chain it in the proper position
  *pp = v;
  return v;
}

// A closed upvalue joins the collector's list; its mark from this cycle (if any) stays valid.
void luaF_close(lua_State* L, StkId level) {
  UpVal* p;
  while ((p = static_cast<UpVal*>(L->openupval)) != nullptr && p->v >= level) {
    setobj(&p->value, p->v);  // save current value
    p->v = &p->value;         // now current value lives here
    L->openupval = p->next;   // remove from `open' list
    p->next = G(L)->rootgc;
    G(L)->rootgc = p;
  }
}

Proto* luaF_newproto(lua_State* L) {
  Proto* f = new (luaM_new<Proto>(L)) Proto();  // every count 0, every pointer null
  luaC_link(L, f, LUA_TPROTO);
  return f;
}

void luaF_freeproto(lua_State* L, Proto* f) {
  luaM_freearray(L, f->code, static_cast<lu_mem>(f->sizecode));
  luaM_freearray(L, f->p, static_cast<lu_mem>(f->sizep));
  luaM_freearray(L, f->k, static_cast<lu_mem>(f->sizek));
  luaM_freearray(L, f->lineinfo, static_cast<lu_mem>(f->sizelineinfo));
  luaM_freearray(L, f->locvars, static_cast<lu_mem>(f->sizelocvars));
  luaM_freearray(L, f->upvalues, static_cast<lu_mem>(f->sizeupvalues));
  luaM_freelem(L, f);
}

void luaF_freeclosure(lua_State* L, Closure* c) {
  lu_mem size = c->isC ? sizeCclosure(c->nupvalues) : sizeLclosure(c->nupvalues);
  luaM_free(L, c, size);
}

const char* luaF_getlocalname(const Proto* f, int local_number, int pc) {
  for (int i = 0; i < f->sizelocvars && f->locvars[i].startpc <= pc; i++) {
    if (pc < f->locvars[i].endpc) {  // is variable active?
      local_number--;
      if (local_number == 0) return getstr(f->locvars[i].varname);
    }
  }
  return nullptr;  // not found
}
