// Creating and destroying states and threads.
#include "Lua/lstate.h"

#include <cstdlib>

#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lgc.h"
#include "Lua/lmem.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"

namespace {

void stack_init(lua_State* L1, lua_State* L) {
  L1->stack = luaM_newvector<TObject>(L, BASIC_STACK_SIZE + EXTRA_STACK);
  L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
  for (int i = 0; i < L1->stacksize; i++) setnilvalue(L1->stack + i);
  L1->top = L1->stack;
  L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
  L1->base_ci = luaM_newvector<CallInfo>(L, BASIC_CI_SIZE);
  L1->size_ci = BASIC_CI_SIZE;
  L1->end_ci = L1->base_ci + L1->size_ci;
  CallInfo* ci = L1->base_ci;
  ci->func = L1->top;
  setnilvalue(L1->top++);  // `function' entry for this `ci'
  L1->base = ci->base = L1->top;
  ci->top = L1->top + LUA_MINSTACK;
  ci->savedpc = nullptr;
  ci->nresults = 0;
  ci->tailcalls = 0;
  ci->isC = 1;
  ci->isfresh = 1;
  L1->ci = ci;
}

void freestack(lua_State* L, lua_State* L1) {
  luaM_freearray(L, L1->base_ci, static_cast<lu_mem>(L1->size_ci));
  luaM_freearray(L, L1->stack, static_cast<lu_mem>(L1->stacksize));
}

void preinit_state(lua_State* L) {
  L->stack = nullptr;
  L->stacksize = 0;
  L->errorJmp = nullptr;
  L->nCcalls = 0;
  L->base_ci = L->ci = nullptr;
  L->end_ci = nullptr;
  L->size_ci = 0;
  L->openupval = nullptr;
  L->gclist = nullptr;
  L->errfunc = 0;
  L->top = L->base = L->stack_last = nullptr;
  setnilvalue(gt(L));
}

// Open parts that may raise memory errors.
void f_luaopen(lua_State* L, void*) {
  global_State* g = G(L);
  stack_init(L, L);                           // init stack
  sethvalue(gt(L), luaH_new(L, 0, 4));        // table of globals
  sethvalue(registry(L), luaH_new(L, 4, 4));  // registry
  luaS_resize(L, MINSTRTABSIZE);              // initial size of string table
  luaT_init(L);
  luaS_fix(luaS_newliteral(L, MEMERRMSG));
  g->GCthreshold = 4 * g->nblocks;
}

void close_state(lua_State* L) {
  global_State* g = G(L);
  luaF_close(L, L->stack);  // close all upvalues for this thread
  luaC_freeall(L);          // collect all elements
  luaM_freearray(L, g->strt.hash, static_cast<lu_mem>(g->strt.size));
  luaZ_freebuffer(L, &g->buff);
  freestack(L, L);
  std::free(g);
  std::free(L);
}

}  // namespace

lua_State* luaE_newthread(lua_State* L) {
  lua_State* L1 = static_cast<lua_State*>(luaM_malloc(L, sizeof(lua_State)));
  preinit_state(L1);
  L1->l_G = L->l_G;
  luaC_link(L, L1, LUA_TTHREAD);
  stack_init(L1, L);        // init stack
  setobj2n(gt(L1), gt(L));  // share table of globals
  return L1;
}

void luaE_freethread(lua_State* L, lua_State* L1) {
  luaF_close(L1, L1->stack);  // close all upvalues for this thread
  freestack(L, L1);
  luaM_free(L, L1, sizeof(lua_State));
}

lua_State* lua_open(void) {
  lua_State* L = static_cast<lua_State*>(std::calloc(1, sizeof(lua_State)));
  global_State* g = static_cast<global_State*>(std::calloc(1, sizeof(global_State)));
  if (L == nullptr || g == nullptr) {
    std::free(L);
    std::free(g);
    return nullptr;
  }
  L->tt = LUA_TTHREAD;
  L->marked = FIXEDBIT;
  preinit_state(L);
  L->l_G = g;
  g->mainthread = L;
  g->GCthreshold = 0;  // mark it as unfinished state
  g->strt.size = 0;
  g->strt.nuse = 0;
  g->strt.hash = nullptr;
  setnilvalue(registry(L));
  luaZ_initbuffer(L, &g->buff);
  g->panic = nullptr;
  g->rootgc = nullptr;
  g->rootudata = nullptr;
  g->tmudata = nullptr;
  setnilvalue(gkey(g->dummynode));
  setnilvalue(gval(g->dummynode));
  g->dummynode->next = nullptr;
  g->nblocks = sizeof(lua_State) + sizeof(global_State);
  g->gcrunning = false;
  if (luaD_rawrunprotected(L, f_luaopen, nullptr) != 0) {
    close_state(L);  // memory allocation error: free partial state
    L = nullptr;
  }
  return L;
}

namespace {

void callallgcTM(lua_State* L, void*) {
  luaC_callallgcTM(L);
}

}  // namespace

void lua_close(lua_State* L) {
  L = G(L)->mainthread;     // only the main thread can be closed
  luaF_close(L, L->stack);  // close all upvalues for this thread
  L->ci = L->base_ci;
  L->base = L->top = L->ci->base;
  L->nCcalls = 0;
  // Finalizers run until none fails; each failure leaves its message, which we drop.
  while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0) {
    L->ci = L->base_ci;
    L->base = L->top = L->ci->base;
    L->nCcalls = 0;
  }
  close_state(L);
}
