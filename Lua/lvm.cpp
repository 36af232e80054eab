// Lua virtual machine: coercions, metamethod-aware indexing, comparison, concatenation and the
// instruction dispatch loop.
#include "Lua/lvm.h"

#include "Lua/ldebug.h"
#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lgc.h"
#include "Lua/lopcodes.h"
#include "Lua/lstate.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"

const TObject* luaV_tonumber(const TObject* obj, TObject* n) {
  lua_Number num;
  if (ttisnumber(obj)) return obj;
  if (ttisstring(obj) && luaO_str2d(svalue(obj), &num)) {
    setnvalue(n, num);
    return n;
  }
  return nullptr;
}

int luaV_tostring(lua_State* L, StkId obj) {
  if (!ttisnumber(obj)) return 0;
  char s[LUAI_MAXNUMBER2STR];
  luaO_num2str(nvalue(obj), s);
  setsvalue2s(obj, luaS_new(L, s));
  return 1;
}

namespace {

// Calls f(p1, p2) and stores its one result in res (a stack slot, which the call may move).
void callTMres(lua_State* L, StkId res, const TObject* f, const TObject* p1, const TObject* p2) {
  ptrdiff_t result = savestack(L, res);
  setobj2s(L->top, f);       // push function
  setobj2s(L->top + 1, p1);  // 1st argument
  setobj2s(L->top + 2, p2);  // 2nd argument
  luaD_checkstack(L, 3);     // cannot check before (could invalidate p1, p2)
  L->top += 3;
  luaD_call(L, L->top - 3, 1);
  res = restorestack(L, result);
  L->top--;
  setobjs2s(res, L->top);
}

void callTM(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2, const TObject* p3) {
  setobj2s(L->top, f);
  setobj2s(L->top + 1, p1);
  setobj2s(L->top + 2, p2);
  setobj2s(L->top + 3, p3);
  luaD_checkstack(L, 4);
  L->top += 4;
  luaD_call(L, L->top - 4, 0);
}

int call_binTM(lua_State* L, const TObject* p1, const TObject* p2, StkId res, TMS event) {
  const TObject* tm = luaT_gettmbyobj(L, p1, event);    // try first operand
  if (ttisnil(tm)) tm = luaT_gettmbyobj(L, p2, event);  // try second operand
  if (!ttisfunction(tm)) return 0;
  callTMres(L, res, tm, p1, p2);
  return 1;
}

const TObject* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event) {
  const TObject* tm1 = fasttm(L, mt1, event);
  if (tm1 == nullptr) return nullptr;  // no metamethod
  if (mt1 == mt2) return tm1;          // same metatables => same metamethods
  const TObject* tm2 = fasttm(L, mt2, event);
  if (tm2 == nullptr) return nullptr;          // no metamethod
  if (luaO_rawequalObj(tm1, tm2)) return tm1;  // same metamethods?
  return nullptr;
}

int call_orderTM(lua_State* L, const TObject* p1, const TObject* p2, TMS event) {
  const TObject* tm1 = luaT_gettmbyobj(L, p1, event);
  if (ttisnil(tm1)) return -1;  // no metamethod?
  const TObject* tm2 = luaT_gettmbyobj(L, p2, event);
  if (!luaO_rawequalObj(tm1, tm2)) return -1;  // different metamethods?
  callTMres(L, L->top, tm1, p1, p2);
  return !l_isfalse(L->top);
}

// Byte order across embedded NULs; a proper prefix is smaller.
int l_strcmp(const TString* ls, const TString* rs) {
  size_t ll = ls->len, lr = rs->len;
  int c = std::memcmp(getstr(ls), getstr(rs), ll < lr ? ll : lr);
  if (c != 0) return c;
  return ll < lr ? -1 : (ll > lr ? 1 : 0);
}

int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r) {
  int res;
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) <= nvalue(r);
  if (ttisstring(l)) return l_strcmp(tsvalue(l), tsvalue(r)) <= 0;
  if ((res = call_orderTM(L, l, r, TM_LE)) != -1) return res;   // first try `le'
  if ((res = call_orderTM(L, r, l, TM_LT)) != -1) return !res;  // else try `lt'
  luaG_ordererror(L, l, r);
}

// Arithmetic on values that are not both numbers, and `^' (the global __pow) on numbers.
void Arith(lua_State* L, StkId ra, const TObject* rb, const TObject* rc, TMS op) {
  TObject tempb, tempc;
  const TObject *b, *c;
  if ((b = luaV_tonumber(rb, &tempb)) != nullptr && (c = luaV_tonumber(rc, &tempc)) != nullptr) {
    switch (op) {
      case TM_ADD:
        setnvalue(ra, nvalue(b) + nvalue(c));
        break;
      case TM_SUB:
        setnvalue(ra, nvalue(b) - nvalue(c));
        break;
      case TM_MUL:
        setnvalue(ra, nvalue(b) * nvalue(c));
        break;
      case TM_DIV:
        setnvalue(ra, nvalue(b) / nvalue(c));
        break;
      default: {  // TM_POW
        const TObject* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
        if (!ttisfunction(f)) luaG_runerror(L, "`__pow' (`^' operator) is not a function");
        TObject bb = *b, cc = *c;
        callTMres(L, ra, f, &bb, &cc);
      }
    }
  } else if (!call_binTM(L, rb, rc, ra, op)) {
    luaG_aritherror(L, rb, rc);
  }
}

}  // namespace

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r) {
  int res;
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) < nvalue(r);
  if (ttisstring(l)) return l_strcmp(tsvalue(l), tsvalue(r)) < 0;
  if ((res = call_orderTM(L, l, r, TM_LT)) != -1) return res;
  luaG_ordererror(L, l, r);
}

int luaV_equalval(lua_State* L, const TObject* t1, const TObject* t2) {
  const TObject* tm;
  switch (ttype(t1)) {
    case LUA_TNIL:
      return 1;
    case LUA_TNUMBER:
      return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN:
      return bvalue(t1) == bvalue(t2);  // true must be 1 !!
    case LUA_TLIGHTUSERDATA:
      return pvalue(t1) == pvalue(t2);
    case LUA_TUSERDATA:
      if (uvalue(t1) == uvalue(t2)) return 1;
      tm = get_compTM(L, uvalue(t1)->metatable, uvalue(t2)->metatable, TM_EQ);
      break;  // will try TM
    case LUA_TTABLE:
      if (hvalue(t1) == hvalue(t2)) return 1;
      tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
      break;  // will try TM
    default:
      return gcvalue(t1) == gcvalue(t2);
  }
  if (tm == nullptr) return 0;       // no TM?
  callTMres(L, L->top, tm, t1, t2);  // call TM
  return !l_isfalse(L->top);
}

void luaV_gettable(lua_State* L, const TObject* t, TObject* key, StkId val) {
  TObject tcopy, kcopy = *key;  // `val' may alias them
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {  // `t' is a table?
      Table* h = hvalue(t);
      const TObject* res = luaH_get(h, &kcopy);  // do a primitive get
      if (!ttisnil(res) || (tm = fasttm(L, h->metatable, TM_INDEX)) == nullptr) {
        setobj2s(val, res);
        return;
      }
    } else if (ttisnil(tm = luaT_gettmbyobj(L, t, TM_INDEX))) {
      luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm)) {
      tcopy = *t;
      callTMres(L, val, tm, &tcopy, &kcopy);
      return;
    }
    tcopy = *tm;  // else repeat the access with the handler table
    t = &tcopy;
  }
  luaG_runerror(L, "loop in gettable");
}

void luaV_settable(lua_State* L, const TObject* t, TObject* key, StkId val) {
  TObject tcopy, kcopy = *key, vcopy = *val;
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {  // `t' is a table?
      Table* h = hvalue(t);
      TObject* oldval = luaH_set(L, h, &kcopy);  // do a primitive set
      if (!ttisnil(oldval) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr) {
        setobj2t(oldval, &vcopy);
        return;
      }
    } else if (ttisnil(tm = luaT_gettmbyobj(L, t, TM_NEWINDEX))) {
      luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm)) {
      tcopy = *t;
      callTM(L, tm, &tcopy, &kcopy, &vcopy);
      return;
    }
    tcopy = *tm;  // else repeat the assignment with the handler table
    t = &tcopy;
  }
  luaG_runerror(L, "loop in settable");
}

void luaV_concat(lua_State* L, int total, int last) {
  do {
    StkId top = L->base + last + 1;
    int n = 2;  // number of elements handled in this pass (at least 2)
    if (!tostring(L, top - 2) || !tostring(L, top - 1)) {
      if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT)) luaG_concaterror(L, top - 2, top - 1);
    } else if (tsvalue(top - 1)->len > 0) {  // if len=0, do nothing
      // At least two string values; get as many as possible.
      size_t tl = tsvalue(top - 1)->len;
      for (n = 1; n < total && tostring(L, top - n - 1); n++) {
        size_t l = tsvalue(top - n - 1)->len;
        if (l >= static_cast<size_t>(MAX_INT) - tl) luaG_runerror(L, "string length overflow");
        tl += l;
      }
      char* buffer = luaZ_openspace(L, &G(L)->buff, tl);
      tl = 0;
      for (int i = n; i > 0; i--) {  // concat all strings
        size_t l = tsvalue(top - i)->len;
        std::memcpy(buffer + tl, svalue(top - i), l);
        tl += l;
      }
      setsvalue2s(top - n, luaS_newlstr(L, buffer, tl));
    }
    total -= n - 1;  // got `n' strings to create 1 new
    last -= n - 1;
  } while (total > 1);  // repeat until only 1 result left
}

// {======================================================================
// Execution
// =======================================================================

#define RA(i) (base + GETARG_A(i))
#define RB(i) (base + GETARG_B(i))
#define RC(i) (base + GETARG_C(i))
#define RKB(i) (ISK(GETARG_B(i)) ? k + (GETARG_B(i) - MAXSTACK) : base + GETARG_B(i))
#define RKC(i) (ISK(GETARG_C(i)) ? k + (GETARG_C(i) - MAXSTACK) : base + GETARG_C(i))
#define KBx(i) (k + GETARG_Bx(i))

// Saves pc before anything that may raise, call or move the stack, then reloads base.
#define Protect(x)    \
  {                   \
    ci->savedpc = pc; \
    x;                \
    ci = L->ci;       \
    base = L->base;   \
  }

#define dojump(pc, i) ((pc) += (i))

// One handler of the dispatch table.
#define vmcase(op) L_##op:

#define vmbreak                   \
  {                               \
    i = *pc++;                    \
    ra = RA(i);                   \
    goto* disptab[GET_OPCODE(i)]; \
  }

// A test instruction: when cond differs from A skip the following JMP, else take it.
#define condjump(cond)                 \
  {                                    \
    if ((cond) != GETARG_A(i))         \
      pc++;                            \
    else                               \
      dojump(pc, GETARG_sBx(*pc) + 1); \
    vmbreak;                           \
  }

#define arith_op(op, tm)                       \
  {                                            \
    const TObject* rb = RKB(i);                \
    const TObject* rc = RKC(i);                \
    if (ttisnumber(rb) && ttisnumber(rc)) {    \
      setnvalue(ra, nvalue(rb) op nvalue(rc)); \
    } else                                     \
      Protect(Arith(L, ra, rb, rc, tm));       \
    vmbreak;                                   \
  }

StkId luaV_execute(lua_State* L) {
  CallInfo* ci;
  LClosure* cl;
  const TObject* k;
  StkId base;
  StkId ra;
  const Instruction* pc;
  Instruction i;
  // Threaded dispatch: each handler jumps straight to the next one (the code checker admits
  // only these opcodes).
  static const void* const disptab[NUM_OPCODES] = {
      &&L_OP_MOVE,     &&L_OP_LOADK,     &&L_OP_LOADBOOL, &&L_OP_LOADNIL,  &&L_OP_GETUPVAL, &&L_OP_GETGLOBAL,
      &&L_OP_GETTABLE, &&L_OP_SETGLOBAL, &&L_OP_SETUPVAL, &&L_OP_SETTABLE, &&L_OP_NEWTABLE, &&L_OP_SELF,
      &&L_OP_ADD,      &&L_OP_SUB,       &&L_OP_MUL,      &&L_OP_DIV,      &&L_OP_POW,      &&L_OP_UNM,
      &&L_OP_NOT,      &&L_OP_CONCAT,    &&L_OP_JMP,      &&L_OP_EQ,       &&L_OP_LT,       &&L_OP_LE,
      &&L_OP_TEST,     &&L_OP_CALL,      &&L_OP_TAILCALL, &&L_OP_RETURN,   &&L_OP_FORLOOP,  &&L_OP_TFORLOOP,
      &&L_OP_TFORPREP, &&L_OP_SETLIST,   &&L_OP_SETLISTO, &&L_OP_CLOSE,    &&L_OP_CLOSURE};
reentry:  // entry point
  ci = L->ci;
  pc = ci->savedpc;
  cl = cl_l(clvalue(ci->func));
  k = cl->p->k;
  base = L->base;
execute:
  vmbreak;
  vmcase(OP_MOVE) {
    setobjs2s(ra, RB(i));
    vmbreak;
  }
  vmcase(OP_LOADK) {
    setobj2s(ra, KBx(i));
    vmbreak;
  }
  vmcase(OP_LOADBOOL) {
    setbvalue(ra, GETARG_B(i));
    if (GETARG_C(i)) pc++;  // skip next instruction (if C)
    vmbreak;
  }
  vmcase(OP_LOADNIL) {
    TObject* rb = RB(i);
    do {
      setnilvalue(rb--);
    } while (rb >= ra);
    vmbreak;
  }
  vmcase(OP_GETUPVAL) {
    setobj2s(ra, cl->upvals[GETARG_B(i)]->v);
    vmbreak;
  }
  vmcase(OP_GETGLOBAL) {
    TObject* rb = const_cast<TObject*>(KBx(i));
    if (ttistable(&cl->g)) {
      const TObject* v = luaH_getstr(hvalue(&cl->g), tsvalue(rb));
      if (!ttisnil(v) || fasttm(L, hvalue(&cl->g)->metatable, TM_INDEX) == nullptr) {
        setobj2s(ra, v);
        vmbreak;
      }
    }
    Protect(luaV_gettable(L, &cl->g, rb, ra));
    vmbreak;
  }
  vmcase(OP_GETTABLE) {
    StkId rb = RB(i);
    TObject* rc = const_cast<TObject*>(RKC(i));
    if (ttistable(rb)) {
      Table* h = hvalue(rb);
      const TObject* v = luaH_arrayslot(h, rc);
      if (v == nullptr) v = ttisstring(rc) ? luaH_getstr(h, tsvalue(rc)) : luaH_get(h, rc);
      if (!ttisnil(v) || fasttm(L, h->metatable, TM_INDEX) == nullptr) {
        setobj2s(ra, v);
        vmbreak;
      }
    }
    Protect(luaV_gettable(L, rb, rc, ra));
    vmbreak;
  }
  vmcase(OP_SETGLOBAL) {
    Protect(luaV_settable(L, &cl->g, const_cast<TObject*>(KBx(i)), ra));
    vmbreak;
  }
  vmcase(OP_SETUPVAL) {
    setobj(cl->upvals[GETARG_B(i)]->v, ra);
    vmbreak;
  }
  vmcase(OP_SETTABLE) {
    TObject* rb = const_cast<TObject*>(RKB(i));
    TObject* rc = const_cast<TObject*>(RKC(i));
    if (ttistable(ra) && hvalue(ra)->metatable == nullptr) {  // no __newindex possible
      TObject* slot = luaH_arrayslot(hvalue(ra), rb);
      if (slot != nullptr) {
        hvalue(ra)->flags = 0;
        setobj2t(slot, rc);
        vmbreak;
      }
      Protect(setobj2t(luaH_set(L, hvalue(ra), rb), rc));
      vmbreak;
    }
    Protect(luaV_settable(L, ra, rb, rc));
    vmbreak;
  }
  vmcase(OP_NEWTABLE) {
    int b = luaO_fb2int(GETARG_B(i));
    int c = GETARG_C(i);
    // The sizes are only hints; a hostile chunk cannot ask for huge blocks.
    if (b > (1 << 16)) b = 1 << 16;
    if (c > 16) c = 16;
    Protect(sethvalue(ra, luaH_new(L, b, c)); luaC_checkGC(L));
    vmbreak;
  }
  vmcase(OP_SELF) {
    StkId rb = RB(i);
    TObject* rc = const_cast<TObject*>(RKC(i));
    TObject obj = *rb;
    setobjs2s(ra + 1, &obj);
    if (ttistable(&obj)) {
      Table* h = hvalue(&obj);
      const TObject* v = luaH_get(h, rc);
      if (!ttisnil(v) || fasttm(L, h->metatable, TM_INDEX) == nullptr) {
        setobj2s(ra, v);
        vmbreak;
      }
    }
    Protect(luaV_gettable(L, &obj, rc, ra));
    vmbreak;
  }
  vmcase(OP_ADD) {
    arith_op(+, TM_ADD);
  }
  vmcase(OP_SUB) {
    arith_op(-, TM_SUB);
  }
  vmcase(OP_MUL) {
    arith_op(*, TM_MUL);
  }
  vmcase(OP_DIV) {
    arith_op(/, TM_DIV);
  }
  vmcase(OP_POW) {
    Protect(Arith(L, ra, RKB(i), RKC(i), TM_POW));
    vmbreak;
  }
  vmcase(OP_UNM) {
    const TObject* rb = RB(i);
    TObject temp;
    if (tonumber(rb, &temp)) {
      setnvalue(ra, -nvalue(rb));
    } else {
      TObject nilv;
      setnilvalue(&nilv);
      Protect(if (!call_binTM(L, RB(i), &nilv, ra, TM_UNM)) luaG_aritherror(L, RB(i), &nilv));
    }
    vmbreak;
  }
  vmcase(OP_NOT) {
    int res = l_isfalse(RB(i));  // next assignment may change this value
    setbvalue(ra, res);
    vmbreak;
  }
  vmcase(OP_CONCAT) {
    int b = GETARG_B(i);
    int c = GETARG_C(i);
    Protect(luaV_concat(L, c - b + 1, c); luaC_checkGC(L));
    setobjs2s(RA(i), base + b);
    vmbreak;
  }
  vmcase(OP_JMP) {
    dojump(pc, GETARG_sBx(i));
    vmbreak;
  }
  vmcase(OP_EQ) {
    const TObject* rb = RKB(i);
    const TObject* rc = RKC(i);
    if (ttype(rb) != ttype(rc)) condjump(0);
    if (ttisnumber(rb)) condjump(nvalue(rb) == nvalue(rc));
    int res;
    Protect(res = luaV_equalval(L, rb, rc));
    condjump(res);
  }
  vmcase(OP_LT) {
    const TObject* rb = RKB(i);
    const TObject* rc = RKC(i);
    if (ttisnumber(rb) && ttisnumber(rc)) condjump(nvalue(rb) < nvalue(rc));
    int res;
    Protect(res = luaV_lessthan(L, rb, rc));
    condjump(res);
  }
  vmcase(OP_LE) {
    const TObject* rb = RKB(i);
    const TObject* rc = RKC(i);
    if (ttisnumber(rb) && ttisnumber(rc)) condjump(nvalue(rb) <= nvalue(rc));
    int res;
    Protect(res = luaV_lessequal(L, rb, rc));
    condjump(res);
  }
  vmcase(OP_TEST) {
    TObject* rb = RB(i);
    if (l_isfalse(rb) == (GETARG_C(i) != 0)) {
      pc++;
    } else {
      setobjs2s(ra, rb);
      dojump(pc, GETARG_sBx(*pc) + 1);
    }
    vmbreak;
  }
  vmcase(OP_CALL) {
    int b = GETARG_B(i);
    int nresults = GETARG_C(i) - 1;
    if (b != 0)
      L->top = ra + b;  // else previous instruction set top
    else if (L->top <= ra)
      L->top = ra + 1;
    ci->savedpc = pc;
    if (isLfunction(ra) && L->ci + 1 != L->end_ci) {  // Lua to Lua: enter the callee here
      Proto* p = cl_l(clvalue(ra))->p;
      if (!p->is_vararg && L->stack_last - ra > p->maxstacksize + 1) {
        StkId nbase = ra + 1;
        if (L->top > nbase + p->numparams) L->top = nbase + p->numparams;  // drop extra arguments
        ci = ++L->ci;
        ci->func = ra;
        ci->base = nbase;
        ci->top = nbase + p->maxstacksize;
        ci->savedpc = p->code;
        ci->tailcalls = 0;
        ci->nresults = nresults;
        ci->isC = 0;
        ci->isfresh = 0;
        for (StkId st = L->top; st < ci->top; st++) setnilvalue(st);
        L->top = ci->top;
        L->base = base = nbase;
        cl = cl_l(clvalue(ra));
        k = p->k;
        pc = p->code;
        vmbreak;
      }
    }
    StkId firstResult = luaD_precall(L, ra, nresults);
    if (firstResult != nullptr) goto reentry;  // a Lua function: run it in this loop
    // C function finished.
    ci = L->ci;
    if (nresults >= 0) L->top = ci->top;
    base = L->base;
    vmbreak;
  }
  vmcase(OP_TAILCALL) {
    int b = GETARG_B(i);
    if (b != 0)
      L->top = ra + b;  // else previous instruction set top
    else if (L->top <= ra)
      L->top = ra + 1;
    ci->savedpc = pc;
    if (L->openupval && static_cast<UpVal*>(L->openupval)->v >= base) luaF_close(L, base);
    ptrdiff_t rar = savestack(L, ra);
    StkId firstResult = luaD_precall(L, ra, LUA_MULTRET);
    if (firstResult == nullptr) {  // it was a C function: its results are at ra..top
      base = L->base;
      ra = restorestack(L, rar);
      goto doreturn;
    }
    // Tail call: put the new frame in place of the previous one.
    CallInfo* cur = L->ci - 1;  // the frame being replaced
    StkId func = L->ci->func;
    StkId pfunc = cur->func;
    int aux = 0;
    for (; func + aux < L->top; aux++) setobjs2s(pfunc + aux, func + aux);  // move frame down
    cur->base = pfunc + 1;
    cur->top = L->top = pfunc + aux;
    cur->savedpc = L->ci->savedpc;
    cur->tailcalls++;
    L->ci--;  // remove new frame
    L->base = cur->base;
    goto reentry;
  }
  vmcase(OP_RETURN) {
    int b = GETARG_B(i);
    if (b != 0)
      L->top = ra + b - 1;
    else if (L->top < ra)
      L->top = ra;
    if (L->openupval && static_cast<UpVal*>(L->openupval)->v >= base) luaF_close(L, base);
    goto doreturn;
  }
  vmcase(OP_FORLOOP) {
    if (!ttisnumber(ra)) Protect(luaG_runerror(L, "`for' initial value must be a number"));
    const TObject* plimit = ra + 1;
    const TObject* pstep = ra + 2;
    if (!tonumber(plimit, ra + 1)) Protect(luaG_runerror(L, "`for' limit must be a number"));
    if (!tonumber(pstep, ra + 2)) Protect(luaG_runerror(L, "`for' step must be a number"));
    lua_Number step = nvalue(pstep);
    lua_Number idx = nvalue(ra) + step;  // increment index
    lua_Number limit = nvalue(plimit);
    if (step > 0 ? idx <= limit : idx >= limit) {
      dojump(pc, GETARG_sBx(i));  // jump back
      chgnvalue(ra, idx);         // update index
    }
    vmbreak;
  }
  vmcase(OP_TFORLOOP) {
    int nvar = GETARG_C(i) + 1;
    StkId cb = ra + nvar + 2;  // call base: just past the variables
    setobjs2s(cb, ra);
    setobjs2s(cb + 1, ra + 1);
    setobjs2s(cb + 2, ra + 2);
    L->top = cb + 3;  // func. + 2 args (state and index)
    // The nvar results land from cb upwards, past the frame when there are many variables.
    Protect(luaD_checkstack(L, nvar); luaD_call(L, L->top - 3, nvar));
    L->top = L->ci->top;
    ra = RA(i) + 2;  // final position of first result
    cb = ra + nvar;
    do {  // move results to proper positions
      nvar--;
      setobjs2s(ra + nvar, cb + nvar);
    } while (nvar > 0);
    if (ttisnil(ra))  // break loop?
      pc++;           // skip jump (break loop)
    else
      dojump(pc, GETARG_sBx(*pc) + 1);  // jump back
    vmbreak;
  }
  vmcase(OP_TFORPREP) {
    if (ttistable(ra)) {
      setobjs2s(ra + 1, ra);
      Protect(setobj2s(RA(i), luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next"))));
    }
    dojump(pc, GETARG_sBx(i));
    vmbreak;
  }
  vmcase(OP_SETLIST) vmcase(OP_SETLISTO) {
    int bc = GETARG_Bx(i);
    int n;
    if (GET_OPCODE(i) == OP_SETLIST) {
      n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
    } else {
      n = static_cast<int>(L->top - ra) - 1;
      L->top = L->ci->top;
    }
    if (!ttistable(ra)) Protect(luaG_runerror(L, "bad code: SETLIST on a non-table"));
    bc &= ~(LFIELDS_PER_FLUSH - 1);  // bc = bc - bc%FPF
    Table* h = hvalue(ra);
    ci->savedpc = pc;
    for (; n > 0; n--) setobj2t(luaH_setnum(L, h, bc + n), ra + n);
    vmbreak;
  }
  vmcase(OP_CLOSE) {
    luaF_close(L, ra);
    vmbreak;
  }
  vmcase(OP_CLOSURE) {
    Proto* p = cl->p->p[GETARG_Bx(i)];
    int nup = p->nups;
    ci->savedpc = pc;
    LClosure* ncl = cl_l(luaF_newLclosure(L, nup, &cl->g));
    ncl->p = p;
    setclvalue(ra, ncl);
    for (int j = 0; j < nup; j++, pc++) {
      if (GET_OPCODE(*pc) == OP_GETUPVAL)
        ncl->upvals[j] = cl->upvals[GETARG_B(*pc)];
      else
        ncl->upvals[j] = luaF_findupval(L, base + GETARG_B(*pc));
    }
    Protect(luaC_checkGC(L));
    vmbreak;
  }
doreturn:  // results are at ra..top
  ci = L->ci;
  ci->savedpc = pc;
  {
    bool fresh = ci->isfresh != 0;
    int wanted = ci->nresults;
    luaD_poscall(L, wanted, ra);
    if (fresh) return L->top;  // the frame entered from C is done
    ci = L->ci;                // back in the calling Lua function
    if (wanted >= 0) L->top = ci->top;
    pc = ci->savedpc;
    cl = cl_l(clvalue(ci->func));
    k = cl->p->k;
    base = L->base;
  }
  goto execute;
}

// }======================================================================
