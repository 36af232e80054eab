// Parser internals shared by the three parts of the Lua 5.0 parser (lparser.cpp: functions and
// scopes, lparserexp.cpp: expressions, lparsestat.cpp: statements).
#pragma once

#include "Lua/lcode.h"
#include "Lua/llex.h"

// One open block: its locals start at nactvar; `upval' is set when one of them is captured.
struct BlockCnt {
  BlockCnt* previous;
  int breaklist;     // jumps out of this loop
  int nactvar;       // active locals outside the block
  bool upval;        // some local of the block is an upvalue
  bool isbreakable;  // the block is a loop
};

inline void init_exp(expdesc* e, expkind k, int i) {
  e->f = e->t = NO_JUMP;
  e->k = k;
  e->info = i;
}

inline bool testnext(LexState* ls, int c) {
  if (ls->t.token != c) return false;
  luaX_next(ls);
  return true;
}

[[noreturn]] void luaY_errorexpected(LexState* ls, int token);
inline void check(LexState* ls, int c) {
  if (!testnext(ls, c)) luaY_errorexpected(ls, c);
}
// Expects `what' closing the `who' opened at line `where'.
void luaY_checkmatch(LexState* ls, int what, int who, int where);
TString* luaY_checkname(LexState* ls);
void luaY_enterlevel(LexState* ls);
inline void luaY_leavelevel(LexState* ls) {
  ls->nestlevel--;
}

// Locals and blocks.
void luaY_newlocalvar(LexState* ls, TString* name, int n);
void luaY_newlocalvarstr(LexState* ls, const char* name, int n);
void luaY_adjustlocalvars(LexState* ls, int nvars);
LocVar& luaY_getlocvar(FuncState* fs, int i);
void luaY_enterblock(FuncState* fs, BlockCnt* bl, bool isbreakable);
void luaY_leaveblock(FuncState* fs);
void luaY_adjustassign(LexState* ls, int nvars, int nexps, expdesc* e);

// Expressions.
void luaY_expr(LexState* ls, expdesc* v);
int luaY_explist1(LexState* ls, expdesc* v);
void luaY_primaryexp(LexState* ls, expdesc* v);
void luaY_singlevar(LexState* ls, expdesc* var, int base);
void luaY_field(LexState* ls, expdesc* v);
void luaY_body(LexState* ls, expdesc* e, bool needself, int line);

// Statements (lparsestat.cpp).
void luaY_chunk(LexState* ls);
