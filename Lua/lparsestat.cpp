// Parser of the Lua 5.0 compiler, statements: blocks, assignments, control structures
// (with 5.0's loop shapes), local declarations, function definitions and returns.
#include "Lua/lparserLocal.h"

namespace {

constexpr int MAXEXPWHILE = 100;  // instructions a `while' condition may take

bool block_follow(int token) {
  switch (token) {
    case TK_ELSE:
    case TK_ELSEIF:
    case TK_END:
    case TK_UNTIL:
    case TK_EOS:
      return true;
    default:
      return false;
  }
}

void block(LexState* ls) {
  FuncState* fs = ls->fs;
  BlockCnt bl;
  luaY_enterblock(fs, &bl, false);
  luaY_chunk(ls);
  lua_assert(bl.breaklist == NO_JUMP);
  luaY_leaveblock(fs);
}

// {======================================================================
// Assignments
// =======================================================================

// A chain of variables on the left side of a multiple assignment.
struct LHS_assign {
  LHS_assign* prev;
  expdesc v;
};

// When local v is the table or key of an earlier indexed target, that target reads a copy
// of v taken now, since v may be assigned first.
void check_conflict(LexState* ls, LHS_assign* lh, const expdesc* v) {
  FuncState* fs = ls->fs;
  int extra = fs->freereg;
  bool conflict = false;
  for (; lh; lh = lh->prev) {
    if (lh->v.k != VINDEXED) continue;
    if (lh->v.info == v->info) {
      conflict = true;
      lh->v.info = extra;
    }
    if (lh->v.aux == v->info) {
      conflict = true;
      lh->v.aux = extra;
    }
  }
  if (conflict) {
    luaK_codeABC(fs, OP_MOVE, fs->freereg, v->info, 0);
    luaK_reserveregs(fs, 1);
  }
}

// Values are computed into consecutive registers and stored from the last target back.
void assignment(LexState* ls, LHS_assign* lh, int nvars) {
  expdesc e;
  if (!(VLOCAL <= lh->v.k && lh->v.k <= VINDEXED)) luaX_syntaxerror(ls, "syntax error");
  // Every target needs a register, so a longer list can never compile; refusing it here also
  // bounds this recursion.
  if (nvars >= MAXSTACK) luaX_syntaxerror(ls, "function or expression too complex");
  if (testnext(ls, ',')) {
    LHS_assign nv;
    nv.prev = lh;
    luaY_primaryexp(ls, &nv.v);
    if (nv.v.k == VLOCAL) check_conflict(ls, lh, &nv.v);
    assignment(ls, &nv, nvars + 1);
  } else {
    check(ls, '=');
    int nexps = luaY_explist1(ls, &e);
    if (nexps == nvars) {
      luaK_setcallreturns(ls->fs, &e, 1);
      luaK_storevar(ls->fs, &lh->v, &e);
      return;
    }
    luaY_adjustassign(ls, nvars, nexps, &e);
    if (nexps > nvars) ls->fs->freereg -= nexps - nvars;
  }
  init_exp(&e, VNONRELOC, ls->fs->freereg - 1);
  luaK_storevar(ls->fs, &lh->v, &e);
}

void exprstat(LexState* ls) {
  LHS_assign v;
  luaY_primaryexp(ls, &v.v);
  if (v.v.k == VCALL) {
    luaK_setcallreturns(ls->fs, &v.v, 0);  // a call statement keeps no results
  } else {
    v.prev = nullptr;
    assignment(ls, &v, 1);
  }
}

// }======================================================================

// {======================================================================
// Control structures
// =======================================================================

// Compiles a condition to fall through when true; returns the list of false exits.
int cond(LexState* ls) {
  expdesc v;
  luaY_expr(ls, &v);
  if (v.k == VNIL) v.k = VFALSE;
  luaK_goiftrue(ls->fs, &v);
  luaK_patchtohere(ls->fs, v.t);
  return v.f;
}

void breakstat(LexState* ls) {
  FuncState* fs = ls->fs;
  BlockCnt* bl = fs->bl;
  bool upval = false;
  luaX_next(ls);
  while (bl && !bl->isbreakable) {
    upval |= bl->upval;
    bl = bl->previous;
  }
  if (!bl) luaX_syntaxerror(ls, "no loop to break");
  if (upval) luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
  luaK_concat(fs, &bl->breaklist, luaK_jump(fs));
}

// Compiles a `while' condition to jump when true and fall through when false; its code is
// then cut out into `saved' (returning its size), to be emitted again after the body.
int cutcondition(LexState* ls, expdesc* v, Instruction* saved) {
  FuncState* fs = ls->fs;
  int expinit = luaK_getlabel(fs);
  luaY_expr(ls, v);
  if (v->k == VK) v->k = VTRUE;  // all true constants behave alike here
  luaK_goiffalse(fs, v);
  luaK_concat(fs, &v->f, fs->jpc);
  fs->jpc = NO_JUMP;
  int sizeexp = fs->pc - expinit;
  if (sizeexp > MAXEXPWHILE) luaX_syntaxerror(ls, "`while' condition too complex");
  for (int i = 0; i < sizeexp; i++) saved[i] = fs->f->code[expinit + i];
  fs->pc = expinit;
  return sizeexp;
}

// Code: JMP to the condition, the body, then the condition whose true exits jump back to the
// body start, so each iteration runs one conditional jump.
void whilestat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  Instruction codeexp[MAXEXPWHILE];
  BlockCnt bl;
  expdesc v;
  luaX_next(ls);
  int whileinit = luaK_jump(fs);
  int expinit = fs->pc;
  int sizeexp = cutcondition(ls, &v, codeexp);
  int lineexp = ls->linenumber;
  luaY_enterblock(fs, &bl, true);
  check(ls, TK_DO);
  int blockinit = luaK_getlabel(fs);
  block(ls);
  luaK_patchtohere(fs, whileinit);
  int shift = fs->pc - expinit;  // the jump lists move with the code
  if (v.t != NO_JUMP) v.t += shift;
  if (v.f != NO_JUMP) v.f += shift;
  for (int i = 0; i < sizeexp; i++) luaK_code(fs, codeexp[i], lineexp);
  luaY_checkmatch(ls, TK_END, TK_WHILE, line);
  luaY_leaveblock(fs);
  luaK_patchlist(fs, v.t, blockinit);
  luaK_patchtohere(fs, v.f);
}

// The condition is compiled after the body's block has closed, so it cannot see the
// body's locals.
void repeatstat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  int repeat_init = luaK_getlabel(fs);
  BlockCnt bl;
  luaY_enterblock(fs, &bl, true);
  luaX_next(ls);
  block(ls);
  luaY_checkmatch(ls, TK_UNTIL, TK_REPEAT, line);
  int flist = cond(ls);
  luaK_patchlist(fs, flist, repeat_init);
  luaY_leaveblock(fs);
}

void exp1(LexState* ls) {
  expdesc e;
  luaY_expr(ls, &e);
  luaK_exp2nextreg(ls->fs, &e);
}

// The loop instruction closes the body: FORLOOP jumps back itself, TFORLOOP is followed by
// a JMP back. The jump before the body (JMP or TFORPREP) lands on it.
void forbody(LexState* ls, int base, int line, int nvars, bool isnum) {
  FuncState* fs = ls->fs;
  BlockCnt bl;
  luaY_adjustlocalvars(ls, nvars);
  check(ls, TK_DO);
  luaY_enterblock(fs, &bl, true);
  int prep = luaK_getlabel(fs);
  block(ls);
  luaK_patchtohere(fs, prep - 1);
  int endfor = isnum ? luaK_codeAsBx(fs, OP_FORLOOP, base, NO_JUMP)
                     : luaK_codeABC(fs, OP_TFORLOOP, base, 0, nvars - 3);
  luaK_fixline(fs, line);
  luaK_patchlist(fs, isnum ? endfor : luaK_jump(fs), prep);
  luaY_leaveblock(fs);
}

// The loop variable is the counter register itself; the start is pre-decremented by the step.
void fornum(LexState* ls, TString* varname, int line) {
  FuncState* fs = ls->fs;
  int base = fs->freereg;
  luaY_newlocalvar(ls, varname, 0);
  luaY_newlocalvarstr(ls, "(for limit)", 1);
  luaY_newlocalvarstr(ls, "(for step)", 2);
  check(ls, '=');
  exp1(ls);
  check(ls, ',');
  exp1(ls);
  if (testnext(ls, ',')) {
    exp1(ls);
  } else {
    luaK_codeABx(fs, OP_LOADK, fs->freereg, luaK_numberK(fs, 1));
    luaK_reserveregs(fs, 1);
  }
  luaK_codeABC(fs, OP_SUB, fs->freereg - 3, fs->freereg - 3, fs->freereg - 1);
  luaK_jump(fs);
  forbody(ls, base, line, 3, true);
}

// The expression list is adjusted to the variables plus generator and state.
void forlist(LexState* ls, TString* indexname) {
  FuncState* fs = ls->fs;
  expdesc e;
  int nvars = 0;
  int base = fs->freereg;
  luaY_newlocalvarstr(ls, "(for generator)", nvars++);
  luaY_newlocalvarstr(ls, "(for state)", nvars++);
  luaY_newlocalvar(ls, indexname, nvars++);
  while (testnext(ls, ',')) luaY_newlocalvar(ls, luaY_checkname(ls), nvars++);
  check(ls, TK_IN);
  int line = ls->linenumber;
  luaY_adjustassign(ls, nvars, luaY_explist1(ls, &e), &e);
  luaK_checkstack(fs, 3);  // room to call the generator
  luaK_codeAsBx(fs, OP_TFORPREP, base, NO_JUMP);
  forbody(ls, base, line, nvars, false);
}

void forstat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  BlockCnt bl;
  luaY_enterblock(fs, &bl, false);  // scope of the loop variables
  luaX_next(ls);
  TString* varname = luaY_checkname(ls);
  switch (ls->t.token) {
    case '=':
      fornum(ls, varname, line);
      break;
    case ',':
    case TK_IN:
      forlist(ls, varname);
      break;
    default:
      luaX_syntaxerror(ls, "`=' or `in' expected");
  }
  luaY_checkmatch(ls, TK_END, TK_FOR, line);
  luaY_leaveblock(fs);
}

int test_then_block(LexState* ls) {
  luaX_next(ls);  // IF or ELSEIF
  int flist = cond(ls);
  check(ls, TK_THEN);
  block(ls);
  return flist;
}

void ifstat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  int escapelist = NO_JUMP;
  int flist = test_then_block(ls);
  while (ls->t.token == TK_ELSEIF) {
    luaK_concat(fs, &escapelist, luaK_jump(fs));
    luaK_patchtohere(fs, flist);
    flist = test_then_block(ls);
  }
  if (ls->t.token == TK_ELSE) {
    luaK_concat(fs, &escapelist, luaK_jump(fs));
    luaK_patchtohere(fs, flist);
    luaX_next(ls);
    block(ls);
  } else {
    luaK_concat(fs, &escapelist, flist);
  }
  luaK_patchtohere(fs, escapelist);
  luaY_checkmatch(ls, TK_END, TK_IF, line);
}

// }======================================================================

// {======================================================================
// Declarations, functions and returns
// =======================================================================

// The local is visible inside its own body (for recursion); debug information sees it
// only once the closure is stored.
void localfunc(LexState* ls) {
  FuncState* fs = ls->fs;
  expdesc v, b;
  luaY_newlocalvar(ls, luaY_checkname(ls), 0);
  init_exp(&v, VLOCAL, fs->freereg);
  luaK_reserveregs(fs, 1);
  luaY_adjustlocalvars(ls, 1);
  luaY_body(ls, &b, false, ls->linenumber);
  luaK_storevar(fs, &v, &b);
  luaY_getlocvar(fs, fs->nactvar - 1).startpc = fs->pc;
}

void localstat(LexState* ls) {
  int nvars = 0;
  int nexps;
  expdesc e;
  do luaY_newlocalvar(ls, luaY_checkname(ls), nvars++);
  while (testnext(ls, ','));
  if (testnext(ls, '=')) {
    nexps = luaY_explist1(ls, &e);
  } else {
    e.k = VVOID;
    nexps = 0;
  }
  luaY_adjustassign(ls, nvars, nexps, &e);
  luaY_adjustlocalvars(ls, nvars);
}

// NAME {`.' NAME} [`:' NAME]; returns whether the function takes `self'.
bool funcname(LexState* ls, expdesc* v) {
  luaY_singlevar(ls, v, 1);
  while (ls->t.token == '.') luaY_field(ls, v);
  if (ls->t.token != ':') return false;
  luaY_field(ls, v);
  return true;
}

void funcstat(LexState* ls, int line) {
  expdesc v, b;
  luaX_next(ls);
  bool needself = funcname(ls, &v);
  luaY_body(ls, &b, needself, line);
  luaK_storevar(ls->fs, &v, &b);
  luaK_fixline(ls->fs, line);  // the definition happens on the `function' line
}

// A single call in return position becomes a tail call.
void retstat(LexState* ls) {
  FuncState* fs = ls->fs;
  expdesc e;
  int first, nret;
  luaX_next(ls);
  if (block_follow(ls->t.token) || ls->t.token == ';') {
    first = nret = 0;
  } else {
    nret = luaY_explist1(ls, &e);
    if (e.k == VCALL) {
      luaK_setcallreturns(fs, &e, LUA_MULTRET);
      if (nret == 1) SET_OPCODE(getcode(fs, &e), OP_TAILCALL);
      first = fs->nactvar;
      nret = LUA_MULTRET;
    } else if (nret == 1) {
      first = luaK_exp2anyreg(fs, &e);
    } else {
      luaK_exp2nextreg(fs, &e);
      first = fs->nactvar;
      lua_assert(nret == fs->freereg - first);
    }
  }
  luaK_codeABC(fs, OP_RETURN, first, nret + 1, 0);
}

// Returns true for statements that must end a block (return, break).
bool statement(LexState* ls) {
  int line = ls->linenumber;
  switch (ls->t.token) {
    case TK_IF:
      ifstat(ls, line);
      return false;
    case TK_WHILE:
      whilestat(ls, line);
      return false;
    case TK_DO:
      luaX_next(ls);
      block(ls);
      luaY_checkmatch(ls, TK_END, TK_DO, line);
      return false;
    case TK_FOR:
      forstat(ls, line);
      return false;
    case TK_REPEAT:
      repeatstat(ls, line);
      return false;
    case TK_FUNCTION:
      funcstat(ls, line);
      return false;
    case TK_LOCAL:
      luaX_next(ls);
      if (testnext(ls, TK_FUNCTION))
        localfunc(ls);
      else
        localstat(ls);
      return false;
    case TK_RETURN:
      retstat(ls);
      return true;
    case TK_BREAK:
      breakstat(ls);
      return true;
    default:
      exprstat(ls);
      return false;
  }
}

}  // namespace

void luaY_chunk(LexState* ls) {
  bool islast = false;
  luaY_enterlevel(ls);
  while (!islast && !block_follow(ls->t.token)) {
    islast = statement(ls);
    testnext(ls, ';');
    lua_assert(ls->fs->freereg >= ls->fs->nactvar);
    ls->fs->freereg = ls->fs->nactvar;
  }
  luaY_leavelevel(ls);
}

// }======================================================================
