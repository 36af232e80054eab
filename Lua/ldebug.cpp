// Debug interface: stack levels, function info, variable names for messages, runtime errors.
#include "Lua/ldebug.h"

#include <cstdarg>

#include "Lua/lapi.h"
#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lopcodes.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"
#include "Lua/lvm.h"

namespace {

bool isLua(const CallInfo* ci) {
  return !ci->isC;
}

// A C closure has no prototype, so callers must rule out C frames first.
Proto* ciproto(const CallInfo* ci) {
  return cl_l(clvalue(ci->func))->p;
}

int currentpc(const CallInfo* ci) {
  if (!isLua(ci)) return -1;  // function is not a Lua function?
  return pcRel(ci->savedpc, ciproto(ci));
}

int currentline(const CallInfo* ci) {
  int pc = currentpc(ci);
  if (pc < 0) return -1;  // only active Lua functions have current-line information
  return getline(ciproto(ci), pc);
}

// {======================================================================
// Symbolic execution: which instruction last set a register before a given pc
// =======================================================================

// True when instruction i writes register reg.
bool setsreg(Instruction i, int reg) {
  OpCode op = GET_OPCODE(i);
  int a = GETARG_A(i);
  switch (op) {
    case OP_LOADNIL:
      return a <= reg && reg <= GETARG_B(i);
    case OP_CALL:
    case OP_TAILCALL:
      // A call can leave results in any register from A up, so whatever they held before counts as
      // lost.
      return reg >= a;
    case OP_TFORLOOP:
      return reg >= a + 2;
    case OP_SELF:
      return reg == a || reg == a + 1;
    default:
      return testOpMode(op, OpModesetA) && a == reg;
  }
}

// The last instruction before lastpc that set reg (following forward jumps that do not pass
// lastpc), or -1.
int findsetreg(const Proto* p, int lastpc, int reg) {
  int last = -1;
  for (int pc = 0; pc < lastpc; pc++) {
    Instruction i = p->code[pc];
    if (setsreg(i, reg)) last = pc;
    if (GET_OPCODE(i) == OP_JMP) {
      int dest = pc + 1 + GETARG_sBx(i);
      // Code skipped by a forward jump is taken as not run. With a JMP at 4 and sBx 3, dest is 8
      // and pc becomes 7, so that the loop's increment reaches 8. Backward jumps are ignored, so
      // the scan keeps moving forward.
      if (pc < dest && dest <= lastpc) pc = dest - 1;
    } else if (GET_OPCODE(i) == OP_CLOSURE) {
      pc += p->p[GETARG_Bx(i)]->nups;  // skip the pseudo-instructions
    }
  }
  return last;
}

const char* kname(const Proto* p, int c) {
  // An RK operand of MAXSTACK or more is a constant: 253 means k[3]. A key in a register, or a
  // constant that is not a string, is reported as "?".
  if (ISK(c) && ttisstring(&p->k[c - MAXSTACK])) return svalue(&p->k[c - MAXSTACK]);
  return "?";
}

const char* getobjname(CallInfo* ci, int stackpos, const char** name) {
  if (!isLua(ci)) return nullptr;
  Proto* p = ciproto(ci);
  int pc = currentpc(ci);
  *name = luaF_getlocalname(p, stackpos + 1, pc);
  if (*name) return "local";  // is a local?
  // No local covers the register, so it is a temporary, and the instruction that last wrote it
  // tells where the value came from.
  int setpc = findsetreg(p, pc, stackpos);
  if (setpc < 0) return nullptr;
  Instruction i = p->code[setpc];
  switch (GET_OPCODE(i)) {
    case OP_GETGLOBAL: {
      int g = GETARG_Bx(i);
      *name = svalue(&p->k[g]);
      return "global";
    }
    case OP_MOVE: {
      int a = GETARG_A(i), b = GETARG_B(i);
      // Following copies from lower registers only makes stackpos shrink on each step, so the
      // recursion ends.
      if (b < a) return getobjname(ci, b, name);  // get name for `b'
      break;
    }
    case OP_GETTABLE:
      *name = kname(p, GETARG_C(i));
      return "field";
    case OP_SELF:
      *name = kname(p, GETARG_C(i));
      return "method";
    default:
      break;
  }
  return nullptr;  // no useful name found
}

// The name of the function called from frame ci (by its CALL instruction), or NULL.
const char* getfuncname(CallInfo* ci, const char** name) {
  // ci must lie above base_ci, as getname checks. After a tail call, the function named by the
  // caller's CALL has been replaced, so that name would be wrong.
  CallInfo* caller = ci - 1;
  if (!isLua(caller) || ci->tailcalls > 0) return nullptr;
  Instruction i = ciproto(caller)->code[currentpc(caller)];
  if (GET_OPCODE(i) == OP_CALL || GET_OPCODE(i) == OP_TAILCALL) return getobjname(caller, GETARG_A(i), name);
  return nullptr;
}

// }======================================================================

bool isinstack(CallInfo* ci, const TObject* o) {
  // Compared by address, since o may point outside the stack, where the offset from L->base that
  // luaG_typeerror computes would be meaningless.
  for (StkId p = ci->base; p < ci->top; p++)
    if (o == p) return true;
  return false;
}

void addinfo(lua_State* L, const char* msg) {
  CallInfo* ci = L->ci;
  if (isLua(ci)) {          // is Lua code?
    char buff[LUA_IDSIZE];  // add file:line information
    int line = currentline(ci);
    luaO_chunkid(buff, getstr(ciproto(ci)->source), LUA_IDSIZE);
    // The prefixed copy goes on top of the stack, as in `foo.lua:12: message'. In a C function
    // nothing is pushed and the bare message stays on top.
    luaO_pushfstring(L, "%s:%d: %s", buff, line, msg);
  }
}

void funcinfo(lua_Debug* ar, StkId func) {
  Closure* cl = clvalue(func);
  if (cl->isC) {
    ar->source = "=[C]";
    ar->linedefined = -1;
    ar->what = "C";
  } else {
    Proto* p = cl_l(cl)->p;
    ar->source = p->source ? getstr(p->source) : "=?";
    ar->linedefined = p->lineDefined;
    ar->what = (ar->linedefined == 0) ? "main" : "Lua";
  }
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

void info_tailcall(lua_Debug* ar) {
  ar->name = ar->namewhat = "";
  ar->what = "tail";
  ar->linedefined = ar->currentline = -1;
  ar->source = "=(tail call)";
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
  ar->nups = 0;
}

// A global whose value is f, or NULL: names functions no calling instruction names.
const char* globalname(lua_State* L, const TObject* f) {
  if (!ttistable(gt(L))) return nullptr;
  Table* g = hvalue(gt(L));
  StkId key = L->top;  // two scratch slots inside the stack's slack
  // A nil key starts the traversal; luaH_next then writes the key to this slot and its value to
  // the next one. L->top is not moved, so nothing has to be popped.
  setnilvalue(key);
  while (luaH_next(L, g, key)) {
    if (ttisstring(key) && luaO_rawequalObj(key + 1, f)) return svalue(key);
  }
  return nullptr;
}

void getname(lua_State* L, CallInfo* ci, lua_Debug* ar) {
  ar->namewhat = nullptr;
  ar->name = nullptr;
  // base_ci has no caller below it, and a NULL ci, as in the `>' form of lua_getinfo, leaves the
  // function unnamed.
  if (ci != nullptr && ci > L->base_ci) ar->namewhat = getfuncname(ci, &ar->name);
  if (ar->namewhat == nullptr && ci != nullptr && (ar->name = globalname(L, ci->func)) != nullptr)
    ar->namewhat = "global";
  if (ar->namewhat == nullptr) {
    ar->namewhat = "";  // not found
    ar->name = nullptr;
  }
}

int getinfo(lua_State* L, const char* what, lua_Debug* ar, StkId f, CallInfo* ci) {
  int status = 1;
  for (; *what; what++) {
    switch (*what) {
      case 'S':
        funcinfo(ar, f);
        break;
      case 'l':
        ar->currentline = (ci != nullptr) ? currentline(ci) : -1;
        break;
      case 'u':
        ar->nups = clvalue(f)->nupvalues;
        break;
      case 'n':
        getname(L, ci, ar);
        break;
      case 'f':
        setobj2s(L->top, f);
        incr_top(L);
        break;
      default:
        status = 0;  // invalid option
    }
  }
  return status;
}

}  // namespace

int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
  int status = 1;
  CallInfo* ci;
  // A frame counts for itself plus its lost tail calls. With one lost call in the current frame,
  // level 1 steps to 0, then to -1 and is reported as lost, while level 2 ends at 0 on the calling
  // frame. base_ci is not a level, which leaves i_ci 0 free to mark a lost call.
  for (ci = L->ci; level > 0 && ci > L->base_ci; ci--) {
    level--;
    if (!ci->isC) level -= ci->tailcalls;  // skip lost tail calls
  }
  if (level > 0 || ci == L->base_ci)
    status = 0;  // there is no such level
  else if (level < 0)
    ar->i_ci = 0;  // a lost tail call
  else
    ar->i_ci = static_cast<int>(ci - L->base_ci);
  return status;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
  if (*what == '>') {
    StkId f = L->top - 1;
    if (!ttisfunction(f)) luaG_runerror(L, "value for `lua_getinfo' is not a function");
    int status = getinfo(L, what + 1, ar, f, nullptr);
    // Option `f' has pushed a second copy, so dropping one slot leaves the function on the stack
    // just when it was asked for.
    L->top--;  // pop function
    return status;
  }
  if (ar->i_ci == 0) {  // a tail call
    info_tailcall(ar);
    return 1;
  }
  CallInfo* ci = L->base_ci + ar->i_ci;
  return getinfo(L, what, ar, ci->func, ci);
}

namespace {

const char* aux_upvalue(lua_State* L, int funcindex, int n, TObject** val) {
  TObject* fi = luaA_index(L, funcindex);
  if (fi == nullptr || !ttisfunction(fi)) return nullptr;
  Closure* f = clvalue(fi);
  if (n < 1 || n > f->nupvalues) return nullptr;
  if (f->isC) {
    *val = &cl_c(f)->upvalue[n - 1];
    // C upvalues have no names; the empty string still differs from NULL, so the callers treat the
    // upvalue as found.
    return "";
  }
  LClosure* l = cl_l(f);
  Proto* p = l->p;
  if (l->upvals[n - 1] == nullptr) return nullptr;
  *val = l->upvals[n - 1]->v;
  return n <= p->sizeupvalues ? getstr(p->upvalues[n - 1]) : "";
}

}  // namespace

const char* lua_getupvalue(lua_State* L, int funcindex, int n) {
  TObject* val = nullptr;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    setobj2s(L->top, val);
    incr_top(L);
  }
  return name;
}

const char* lua_setupvalue(lua_State* L, int funcindex, int n) {
  TObject* val = nullptr;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    // Popped only when the upvalue exists; on a NULL result the value stays on the stack. The slot
    // at the new top still holds it for the copy.
    L->top--;
    setobj(val, L->top);
  }
  return name;
}

// {======================================================================
// Error reporting
// =======================================================================

void luaG_typeerror(lua_State* L, const TObject* o, const char* op) {
  const char* name = nullptr;
  const char* t = luaT_typenames[ttype(o)];
  // Only a value in the current frame can be traced to a name, its offset from L->base being the
  // register number. A nil global then gives "attempt to perform arithmetic on global `x' (a nil
  // value)".
  const char* kind = isinstack(L->ci, o) ? getobjname(L->ci, static_cast<int>(o - L->base), &name) : nullptr;
  if (kind)
    luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
  else
    luaG_runerror(L, "attempt to %s a %s value", op, t);
}

void luaG_concaterror(lua_State* L, StkId p1, StkId p2) {
  if (ttisstring(p1) || ttisnumber(p1)) p1 = p2;
  luaG_typeerror(L, p1, "concatenate");
}

void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2) {
  TObject temp;
  // luaV_tonumber also accepts numeric strings, so "10" is a valid operand and the blame passes to
  // p2.
  if (luaV_tonumber(p1, &temp) == nullptr) p2 = p1;  // first operand is wrong?
  luaG_typeerror(L, p2, "perform arithmetic on");
}

void luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2) {
  const char* t1 = luaT_typenames[ttype(p1)];
  const char* t2 = luaT_typenames[ttype(p2)];
  if (t1[2] == t2[2])
    luaG_runerror(L, "attempt to compare two %s values", t1);
  else
    luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

namespace {

void callhandler(lua_State* L, void*) {
  // Expects the handler at top - 2 and its argument at top - 1, and leaves one result in their
  // place.
  luaD_call(L, L->top - 2, 1);
}

}  // namespace

// The handler runs with no handler of its own; if it fails, the error is LUA_ERRERR.
void luaG_errormsg(lua_State* L) {
  if (L->errfunc != 0) {  // is there an error handling function?
    StkId errfunc = restorestack(L, L->errfunc);
    if (!ttisfunction(errfunc)) luaD_throw(L, LUA_ERRERR);
    // Opens a slot below the message: the stack goes from `message' to `handler, message', the
    // layout callhandler needs.
    setobjs2s(L->top, L->top - 1);   // move argument
    setobjs2s(L->top - 1, errfunc);  // push function
    incr_top(L);
    ptrdiff_t saved = L->errfunc;
    L->errfunc = 0;
    int status = luaD_rawrunprotected(L, callhandler, nullptr);
    L->errfunc = saved;
    if (status != 0) luaD_throw(L, LUA_ERRERR);
  }
  // The error value is what lies on top: the handler's single result, or the message itself when
  // there is no handler.
  luaD_throw(L, LUA_ERRRUN);
}

void luaG_runerror(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  // Done before luaG_errormsg, which leaves by a throw and does not come back.
  va_end(argp);
  addinfo(L, msg);
  luaG_errormsg(L);
}

// }======================================================================
