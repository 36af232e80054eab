// Parser of the Lua 5.0 compiler: syntax checks, function states, locals, upvalues and blocks,
// function bodies and the entry point luaY_parser.
#include "Lua/lparser.h"

#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lmem.h"
#include "Lua/lparserLocal.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"

// {======================================================================
// Syntax checks
// =======================================================================

void luaY_errorexpected(LexState* ls, int token) {
  luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected", luaX_token2str(ls, token)));
}

void luaY_checkmatch(LexState* ls, int what, int who, int where) {
  if (testnext(ls, what)) return;
  if (where == ls->linenumber) luaY_errorexpected(ls, what);
  luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected (to close `%s' at line %d)",
                                        luaX_token2str(ls, what), luaX_token2str(ls, who), where));
}

TString* luaY_checkname(LexState* ls) {
  if (ls->t.token != TK_NAME) luaX_syntaxerror(ls, "<name> expected");
  TString* ts = ls->t.seminfo.ts;
  luaX_next(ls);
  return ts;
}

void luaY_enterlevel(LexState* ls) {
  if (++ls->nestlevel > LUA_MAXPARSERLEVEL) luaX_syntaxerror(ls, "too many syntax levels");
}

// }======================================================================

// {======================================================================
// Locals, upvalues and blocks
// =======================================================================

LocVar& luaY_getlocvar(FuncState* fs, int i) {
  return fs->f->locvars[fs->actvar[i]];
}

namespace {

int registerlocalvar(LexState* ls, TString* varname) {
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  int oldsize = f->sizelocvars;
  luaM_growvector(ls->L, f->locvars, fs->nlocvars, f->sizelocvars, MAX_INT, "too many local variables");
  for (int n = oldsize; n < f->sizelocvars; n++) f->locvars[n] = LocVar{nullptr, 0, 0};
  f->locvars[fs->nlocvars].varname = varname;
  return fs->nlocvars++;
}

void removevars(LexState* ls, int tolevel) {
  FuncState* fs = ls->fs;
  while (fs->nactvar > tolevel) luaY_getlocvar(fs, --fs->nactvar).endpc = fs->pc;
}

int indexupvalue(FuncState* fs, TString* name, const expdesc* v) {
  Proto* f = fs->f;
  for (int i = 0; i < f->nups; i++)
    if (fs->upvalues[i].k == v->k && fs->upvalues[i].info == v->info) return i;
  luaX_checklimit(fs->ls, f->nups + 1, MAXUPVALUES, "upvalues");
  int oldsize = f->sizeupvalues;
  luaM_growvector(fs->L, f->upvalues, f->nups, f->sizeupvalues, MAX_INT, "too many upvalues");
  for (int n = oldsize; n < f->sizeupvalues; n++) f->upvalues[n] = nullptr;
  f->upvalues[f->nups] = name;
  fs->upvalues[f->nups] = *v;
  return f->nups++;
}

int searchvar(FuncState* fs, TString* n) {
  for (int i = fs->nactvar - 1; i >= 0; i--)
    if (n == luaY_getlocvar(fs, i).varname) return i;
  return -1;
}

// The block that owns local `level' gets a CLOSE when it ends.
void markupval(FuncState* fs, int level) {
  BlockCnt* bl = fs->bl;
  while (bl && bl->nactvar > level) bl = bl->previous;
  if (bl) bl->upval = true;
}

// Resolves n as a local of fs, an upvalue through the enclosing functions, or a global.
void singlevaraux(FuncState* fs, TString* n, expdesc* var, int base) {
  if (fs == nullptr) {
    init_exp(var, VGLOBAL, NO_REG);
    return;
  }
  int v = searchvar(fs, n);
  if (v >= 0) {
    init_exp(var, VLOCAL, v);
    if (!base) markupval(fs, v);
    return;
  }
  singlevaraux(fs->prev, n, var, 0);
  if (var->k == VGLOBAL) {
    if (base) var->info = luaK_stringK(fs, n);
  } else {
    var->info = indexupvalue(fs, n, var);
    var->k = VUPVAL;
  }
}

}  // namespace

void luaY_newlocalvar(LexState* ls, TString* name, int n) {
  FuncState* fs = ls->fs;
  luaX_checklimit(ls, fs->nactvar + n + 1, MAXVARS, "local variables");
  fs->actvar[fs->nactvar + n] = registerlocalvar(ls, name);
}

void luaY_newlocalvarstr(LexState* ls, const char* name, int n) {
  luaY_newlocalvar(ls, luaS_new(ls->L, name), n);
}

void luaY_adjustlocalvars(LexState* ls, int nvars) {
  FuncState* fs = ls->fs;
  fs->nactvar += nvars;
  for (; nvars; nvars--) luaY_getlocvar(fs, fs->nactvar - nvars).startpc = fs->pc;
}

void luaY_singlevar(LexState* ls, expdesc* var, int base) {
  singlevaraux(ls->fs, luaY_checkname(ls), var, base);
}

void luaY_enterblock(FuncState* fs, BlockCnt* bl, bool isbreakable) {
  bl->breaklist = NO_JUMP;
  bl->isbreakable = isbreakable;
  bl->nactvar = fs->nactvar;
  bl->upval = false;
  bl->previous = fs->bl;
  fs->bl = bl;
  lua_assert(fs->freereg == fs->nactvar);
}

void luaY_leaveblock(FuncState* fs) {
  BlockCnt* bl = fs->bl;
  fs->bl = bl->previous;
  removevars(fs->ls, bl->nactvar);
  if (bl->upval) luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
  lua_assert(bl->nactvar == fs->nactvar);
  fs->freereg = fs->nactvar;
  luaK_patchtohere(fs, bl->breaklist);
}

// Makes nexps values fill nvars registers: an open call supplies the missing ones, nil the rest.
void luaY_adjustassign(LexState* ls, int nvars, int nexps, expdesc* e) {
  FuncState* fs = ls->fs;
  int extra = nvars - nexps;
  if (e->k == VCALL) {
    extra++;  // the call itself is one of the values
    if (extra <= 0)
      extra = 0;
    else
      luaK_reserveregs(fs, extra - 1);
    luaK_setcallreturns(fs, e, extra);
    return;
  }
  if (e->k != VVOID) luaK_exp2nextreg(fs, e);
  if (extra > 0) {
    int reg = fs->freereg;
    luaK_reserveregs(fs, extra);
    luaK_nil(fs, reg, extra);
  }
}

// }======================================================================

// {======================================================================
// Function states
// =======================================================================

namespace {

// The constant table stays on the stack while the function compiles.
void open_func(LexState* ls, FuncState* fs) {
  lua_State* L = ls->L;
  Proto* f = luaF_newproto(L);
  fs->f = f;
  fs->prev = ls->fs;
  fs->ls = ls;
  fs->L = L;
  ls->fs = fs;
  fs->pc = 0;
  fs->lasttarget = 0;
  fs->jpc = NO_JUMP;
  fs->freereg = 0;
  fs->nk = 0;
  fs->np = 0;
  fs->nlocvars = 0;
  fs->nactvar = 0;
  fs->bl = nullptr;
  fs->h = luaH_new(L, 0, 0);
  sethvalue(L->top, fs->h);
  incr_top(L);
  f->source = ls->source;
  f->maxstacksize = 2;  // registers 0 and 1 are always valid
}

template <typename T>
void shrink(lua_State* L, T*& v, int& size, int n) {
  luaM_reallocvector(L, v, static_cast<lu_mem>(size), static_cast<lu_mem>(n));
  size = n;
}

void close_func(LexState* ls) {
  lua_State* L = ls->L;
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  removevars(ls, 0);
  luaK_codeABC(fs, OP_RETURN, 0, 1, 0);
  shrink(L, f->code, f->sizecode, fs->pc);
  shrink(L, f->lineinfo, f->sizelineinfo, fs->pc);
  shrink(L, f->k, f->sizek, fs->nk);
  shrink(L, f->p, f->sizep, fs->np);
  shrink(L, f->locvars, f->sizelocvars, fs->nlocvars);
  shrink(L, f->upvalues, f->sizeupvalues, f->nups);
  lua_assert(fs->bl == nullptr);
  ls->fs = fs->prev;
  L->top--;  // the constant table
}

// CLOSURE is followed by one MOVE (an enclosing local) or GETUPVAL per upvalue.
void pushclosure(LexState* ls, FuncState* func, expdesc* v) {
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  int oldsize = f->sizep;
  luaM_growvector(ls->L, f->p, fs->np, f->sizep, MAXARG_Bx, "constant table overflow");
  for (int n = oldsize; n < f->sizep; n++) f->p[n] = nullptr;
  f->p[fs->np++] = func->f;
  init_exp(v, VRELOCABLE, luaK_codeABx(fs, OP_CLOSURE, 0, fs->np - 1));
  for (int i = 0; i < func->f->nups; i++) {
    OpCode o = (func->upvalues[i].k == VLOCAL) ? OP_MOVE : OP_GETUPVAL;
    luaK_codeABC(fs, o, 0, func->upvalues[i].info, 0);
  }
}

// Fixed parameters, then `arg' for a vararg function (not counted in numparams).
void code_params(LexState* ls, int nparams, bool dots) {
  FuncState* fs = ls->fs;
  luaY_adjustlocalvars(ls, nparams);
  luaX_checklimit(ls, fs->nactvar, MAXPARAMS, "parameters");
  fs->f->numparams = static_cast<lu_byte>(fs->nactvar);
  fs->f->is_vararg = dots;
  if (dots) {
    luaY_newlocalvarstr(ls, "arg", 0);
    luaY_adjustlocalvars(ls, 1);
  }
  luaK_reserveregs(fs, fs->nactvar);
}

void parlist(LexState* ls) {
  int nparams = 0;
  bool dots = false;
  if (ls->t.token != ')') {
    do {
      switch (ls->t.token) {
        case TK_DOTS:
          dots = true;
          luaX_next(ls);
          break;
        case TK_NAME:
          luaY_newlocalvar(ls, luaY_checkname(ls), nparams++);
          break;
        default:
          luaX_syntaxerror(ls, "<name> or `...' expected");
      }
    } while (!dots && testnext(ls, ','));
  }
  code_params(ls, nparams, dots);
}

}  // namespace

void luaY_body(LexState* ls, expdesc* e, bool needself, int line) {
  FuncState new_fs;
  open_func(ls, &new_fs);
  new_fs.f->lineDefined = line;
  check(ls, '(');
  if (needself) {
    luaY_newlocalvarstr(ls, "self", 0);
    luaY_adjustlocalvars(ls, 1);
  }
  parlist(ls);
  check(ls, ')');
  luaY_chunk(ls);
  luaY_checkmatch(ls, TK_END, TK_FUNCTION, line);
  close_func(ls);
  pushclosure(ls, &new_fs, e);
}

Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff) {
  LexState lexstate;
  FuncState funcstate;
  lexstate.buff = buff;
  luaX_setinput(L, &lexstate, z, luaS_new(L, zname(z)));
  open_func(&lexstate, &funcstate);
  luaX_next(&lexstate);
  luaY_chunk(&lexstate);
  if (lexstate.t.token != TK_EOS) luaX_syntaxerror(&lexstate, "<eof> expected");
  close_func(&lexstate);
  lua_assert(funcstate.prev == nullptr && funcstate.f->nups == 0 && lexstate.nestlevel == 0);
  return funcstate.f;
}

// }======================================================================
