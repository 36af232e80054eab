// Stack and call handling: stack growth, calls and returns, errors and protected execution.
#include "Lua/ldo.h"

#include <cstdlib>
#include <new>

#include "Lua/ldebug.h"
#include "Lua/lfunc.h"
#include "Lua/lgc.h"
#include "Lua/lmem.h"
#include "Lua/lparser.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"
#include "Lua/lundump.h"
#include "Lua/lvm.h"

// {======================================================================
// Error-recovery functions
// =======================================================================

void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop) {
  // Out of memory and errors in the handler get fixed messages. In the other cases the message is
  // read from top - 1, so L->top may be changed only after the switch.
  switch (errcode) {
    case LUA_ERRMEM:
      setsvalue2s(oldtop, luaS_newliteral(L, MEMERRMSG));
      break;
    case LUA_ERRERR:
      setsvalue2s(oldtop, luaS_newliteral(L, "error in error handling"));
      break;
    case LUA_ERRSYNTAX:
    case LUA_ERRRUN:
      setobjs2s(oldtop, L->top - 1);  // error message on current top
      break;
  }
  L->top = oldtop + 1;
}

void luaD_throw(lua_State* L, int errcode) {
  // A non-null errorJmp means that a luaD_rawrunprotected further up will catch the exception.
  // Without one, panic is called, and the process exits even if panic returns.
  if (L->errorJmp) throw LuaException{errcode};
  if (G(L)->panic) G(L)->panic(L);
  std::exit(EXIT_FAILURE);
}

int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud) {
  void* oldjmp = L->errorJmp;
  int marker = 0;
  // Only the fact that this is non-null matters; the marker is never read. The previous value is
  // put back below, so protected calls can nest.
  L->errorJmp = &marker;
  int status = 0;
  try {
    f(L, ud);
  } catch (const LuaException& e) {
    status = e.status;
  } catch (const std::bad_alloc&) {
    status = LUA_ERRMEM;
  }
  L->errorJmp = oldjmp;
  return status;
}

// }======================================================================

namespace {

void restore_stack_limit(lua_State* L) {
  L->stack_last = L->stack + L->stacksize - 1 - EXTRA_STACK;
  // growCI lets the array pass the limit so that an error handler can run. It is shrunk again once
  // the live frames fit; otherwise the next overflow would be taken for one inside the handler and
  // end in LUA_ERRERR.
  if (L->size_ci > LUAI_MAXCALLS) {  // there was an overflow?
    int inuse = static_cast<int>(L->ci - L->base_ci);
    if (inuse + 1 < LUAI_MAXCALLS) luaD_reallocCI(L, LUAI_MAXCALLS);
  }
}

// Rebases every pointer into the stack after the block has moved: top, open upvalues and all
// active frames. Closed upvalues point to their own value and need nothing. L->base is copied
// last, from the already corrected frame.
void correctstack(lua_State* L, TObject* oldstack) {
  L->top = (L->top - oldstack) + L->stack;
  for (GCObject* up = L->openupval; up != nullptr; up = up->next) {
    UpVal* uv = static_cast<UpVal*>(up);
    uv->v = (uv->v - oldstack) + L->stack;
  }
  for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++) {
    ci->top = (ci->top - oldstack) + L->stack;
    ci->base = (ci->base - oldstack) + L->stack;
    ci->func = (ci->func - oldstack) + L->stack;
  }
  L->base = L->ci->base;
}

void growCI(lua_State* L) {
  if (L->size_ci > LUAI_MAXCALLS) luaD_throw(L, LUA_ERRERR);  // overflow while handling overflow
  // The array grows before the error is raised, so the handler has frames to use.
  luaD_reallocCI(L, 2 * L->size_ci);
  if (L->size_ci > LUAI_MAXCALLS) luaG_runerror(L, "stack overflow");
}

CallInfo* next_ci(lua_State* L) {
  // Growing moves the CallInfo array, so CallInfo pointers taken before this call may be stale.
  if (L->ci + 1 == L->end_ci) growCI(L);
  return ++L->ci;
}

}  // namespace

void luaD_reallocstack(lua_State* L, int newsize) {
  TObject* oldstack = L->stack;
  // newsize counts the slots below stack_last; EXTRA_STACK + 1 more lie from there on. Any StkId
  // held across this call is stale, which is why callers go through savestack and restorestack.
  int realsize = newsize + 1 + EXTRA_STACK;
  luaM_reallocvector(L, L->stack, static_cast<lu_mem>(L->stacksize), static_cast<lu_mem>(realsize));
  for (int i = L->stacksize; i < realsize; i++) setnilvalue(L->stack + i);
  L->stacksize = realsize;
  L->stack_last = L->stack + newsize;
  correctstack(L, oldstack);
}

void luaD_reallocCI(lua_State* L, int newsize) {
  CallInfo* oldci = L->base_ci;
  luaM_reallocvector(L, L->base_ci, static_cast<lu_mem>(L->size_ci), static_cast<lu_mem>(newsize));
  L->size_ci = newsize;
  L->ci = (L->ci - oldci) + L->base_ci;
  L->end_ci = L->base_ci + L->size_ci;
}

void luaD_growstack(lua_State* L, int n) {
  // With a stacksize of 45, a request for 10 asks for 90 slots, while one for 100 asks for 145 +
  // EXTRA_STACK.
  if (n <= L->stacksize)  // double size is enough?
    luaD_reallocstack(L, 2 * L->stacksize);
  else
    luaD_reallocstack(L, L->stacksize + n + EXTRA_STACK);
}

// {======================================================================
// Calls
// =======================================================================

namespace {

// Collects the arguments beyond the fixed ones into the `arg' table {..., n = count}.
void adjust_varargs(lua_State* L, int nfixargs, StkId base) {
  // Counted before luaD_checkstack, which may move the stack and leave base stale.
  int actual = static_cast<int>(L->top - base);  // actual number of arguments
  if (actual < nfixargs) {
    luaD_checkstack(L, nfixargs - actual);
    for (; actual < nfixargs; ++actual) setnilvalue(L->top++);
  }
  // With 2 fixed parameters and 5 arguments, 3 are extra: they become elements 1 to 3, n is 3, and
  // the table takes their place on the stack.
  actual -= nfixargs;  // number of extra arguments
  Table* htab = luaH_new(L, actual, 1);
  for (int i = 0; i < actual; i++) setobj2n(luaH_setnum(L, htab, i + 1), L->top - actual + i);
  TObject nname;
  setsvalue(&nname, luaS_newliteral(L, "n"));
  setnvalue(luaH_set(L, htab, &nname), static_cast<lua_Number>(actual));
  L->top -= actual;  // remove extra elements from the stack
  sethvalue(L->top, htab);
  incr_top(L);
}

// A non-function called: its __call handler is called with the object as first argument.
StkId tryfuncTM(lua_State* L, StkId func) {
  const TObject* tm = luaT_gettmbyobj(L, func, TM_CALL);
  ptrdiff_t funcr = savestack(L, func);
  if (!ttisfunction(tm)) luaG_typeerror(L, func, "call");
  // Open a hole inside the stack at `func'.
  for (StkId p = L->top; p > func; p--) setobjs2s(p, p - 1);
  incr_top(L);
  func = restorestack(L, funcr);  // previous call may change stack
  setobj2s(func, tm);             // tag method is the new function to be called
  return func;
}

StkId precall_lua(lua_State* L, StkId func, int nresults) {
  ptrdiff_t funcr = savestack(L, func);
  Proto* p = cl_l(clvalue(func))->p;
  luaD_checkstack(L, p->maxstacksize + (p->is_vararg ? 1 : 0));
  func = restorestack(L, funcr);
  if (L->top < func + 1) L->top = func + 1;
  if (p->is_vararg) {
    adjust_varargs(L, p->numparams, func + 1);
    // Building the `arg' table may have moved the stack.
    func = restorestack(L, funcr);
  } else if (L->top > func + 1 + p->numparams) {
    L->top = func + 1 + p->numparams;  // extra arguments are dropped
  }
  CallInfo* ci = next_ci(L);
  StkId base = func + 1;
  ci->func = func;
  L->base = ci->base = base;
  ci->top = base + p->maxstacksize;
  ci->savedpc = p->code;  // starting point
  ci->tailcalls = 0;
  ci->nresults = nresults;
  ci->isC = 0;
  ci->isfresh = 0;
  // Clears missing parameters and the other registers: with one argument and a maxstacksize of 5,
  // base + 1 to base + 4 become nil.
  for (StkId st = L->top; st < ci->top; st++) setnilvalue(st);
  L->top = ci->top;
  return base;
}

void precall_c(lua_State* L, StkId func, int nresults) {
  ptrdiff_t funcr = savestack(L, func);
  luaD_checkstack(L, LUA_MINSTACK);  // ensure minimum stack size
  CallInfo* ci = next_ci(L);
  ci->func = restorestack(L, funcr);
  L->base = ci->base = ci->func + 1;
  // Measured from top rather than base, so the function gets LUA_MINSTACK slots beyond its
  // arguments.
  ci->top = L->top + LUA_MINSTACK;
  ci->savedpc = nullptr;
  ci->tailcalls = 0;
  ci->nresults = nresults;
  ci->isC = 1;
  ci->isfresh = 1;
  // The function returns how many results it left on top of the stack. L->top is read only after
  // it returns, since the call may have moved the stack, and ci is not used again for the same
  // reason.
  int n = cl_c(clvalue(ci->func))->f(L);  // do the actual call
  luaD_poscall(L, nresults, L->top - n);
}

}  // namespace

StkId luaD_precall(lua_State* L, StkId func, int nresults) {
  if (!ttisfunction(func)) func = tryfuncTM(L, func);  // `func' is not a function? check `tag method'
  if (!clvalue(func)->isC) return precall_lua(L, func, nresults);
  precall_c(L, func, nresults);
  return nullptr;
}

void luaD_call(lua_State* L, StkId func, int nResults) {
  // Reaching the limit raises an ordinary error once; calls beyond it are tolerated so the handler
  // can run, up to an eighth more. With a limit of 200, call 200 raises the error, 201 to 224 pass
  // and 225 throws LUA_ERRERR.
  if (++L->nCcalls >= LUAI_MAXCCALLS) {
    if (L->nCcalls == LUAI_MAXCCALLS)
      luaG_runerror(L, "C stack overflow");
    else if (L->nCcalls >= (LUAI_MAXCCALLS + (LUAI_MAXCCALLS >> 3)))
      luaD_throw(L, LUA_ERRERR);  // error while handling stack error
  }
  StkId firstResult = luaD_precall(L, func, nResults);
  if (firstResult != nullptr) {  // is a Lua function?
    // precall_lua cleared this flag; it marks a frame entered from here with its own luaV_execute.
    L->ci->isfresh = 1;
    luaV_execute(L);  // call it
  }
  // Skipped when an error is thrown, so luaD_pcall restores the counter itself.
  L->nCcalls--;
  luaC_checkGC(L);
}

int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t old_top, ptrdiff_t ef) {
  unsigned short oldnCcalls = L->nCcalls;
  // Kept as an offset, because the CallInfo array may move while func runs.
  ptrdiff_t old_ci = saveci(L, L->ci);
  ptrdiff_t old_errfunc = L->errfunc;
  L->errfunc = ef;
  int status = luaD_rawrunprotected(L, func, u);
  if (status != 0) {  // an error occurred?
    StkId oldtop = restorestack(L, old_top);
    // Must come before the error object is stored: an upvalue still open on that slot would
    // otherwise take the error object as its value.
    luaF_close(L, oldtop);  // close eventual pending closures
    luaD_seterrorobj(L, status, oldtop);
    L->nCcalls = oldnCcalls;
    L->ci = restoreci(L, old_ci);
    L->base = L->ci->base;
    // Needs the restored L->ci, from which it counts the frames in use.
    restore_stack_limit(L);
  }
  L->errfunc = old_errfunc;
  return status;
}

// }======================================================================

// {======================================================================
// Loading chunks
// =======================================================================

namespace {

// Bundles the arguments of f_parser, since a Pfunc receives a single pointer.
struct SParser {
  ZIO* z;
  Mbuffer buff;  // buffer to be used by the scanner
  int bin;
};

void f_parser(lua_State* L, void* ud) {
  SParser* p = static_cast<SParser*>(ud);
  luaC_checkGC(L);
  Proto* tf = p->bin ? luaU_undump(L, p->z, &p->buff) : luaY_parser(L, p->z, &p->buff);
  Closure* cl = luaF_newLclosure(L, 0, gt(L));
  cl_l(cl)->p = tf;
  setclvalue(L->top, cl);
  incr_top(L);
}

}  // namespace

int luaD_protectedparser(lua_State* L, ZIO* z, int bin) {
  SParser p;
  p.z = z;
  p.bin = bin;
  luaZ_initbuffer(L, &p.buff);
  // The buffer is owned by this function, outside the protected call, so it is released whether
  // loading succeeds or fails. In both cases one value is left at the old top: the closure or the
  // error object.
  int status = luaD_pcall(L, f_parser, &p, savestack(L, L->top), L->errfunc);
  luaZ_freebuffer(L, &p.buff);
  return status;
}

// }======================================================================
