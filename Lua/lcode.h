// Code generator of the Lua 5.0 compiler: expression descriptors, the per-function compile
// state and the luaK_ operations the parser drives.
#pragma once

#include "Lua/llex.h"
#include "Lua/lobject.h"
#include "Lua/lopcodes.h"

// Marks the end of a patch list: an invalid jump offset that also ends a chain.
constexpr int NO_JUMP = -1;

// Where the value of an expression is (or how it is obtained).
enum expkind {
  VVOID,  // no value
  VNIL,
  VTRUE,
  VFALSE,
  VK,          // info = index of the constant
  VLOCAL,      // info = local register
  VUPVAL,      // info = index of the upvalue
  VGLOBAL,     // info = index of the name constant
  VINDEXED,    // info = table register, aux = key as RK
  VJMP,        // info = pc of the jump of a comparison
  VRELOCABLE,  // info = pc of an instruction whose A can still be chosen
  VNONRELOC,   // info = register holding the result
  VCALL        // info = pc of the CALL instruction
};

struct expdesc {
  expkind k;
  int info, aux;
  int t;  // patch list of `exit when true'
  int f;  // patch list of `exit when false'
};

struct BlockCnt;

// State of one function being compiled.
struct FuncState {
  Proto* f;
  Table* h;         // constant value -> its index in f->k
  FuncState* prev;  // enclosing function
  LexState* ls;
  lua_State* L;
  BlockCnt* bl;    // innermost open block
  int pc;          // next instruction position (= number of instructions)
  int lasttarget;  // pc of the last jump target
  int jpc;         // jumps waiting for the next instruction
  int freereg;     // first free register
  int nk;          // number of constants
  int np;          // number of nested prototypes
  int nlocvars;    // number of debug entries in f->locvars
  int nactvar;     // number of active locals
  expdesc upvalues[MAXUPVALUES];
  int actvar[MAXVARS];  // locvars index of each active local
};

// Binary operators in precedence-table order (arithmetic first, matching the opcodes).
enum BinOpr {
  OPR_ADD,
  OPR_SUB,
  OPR_MULT,
  OPR_DIV,
  OPR_POW,
  OPR_CONCAT,
  OPR_NE,
  OPR_EQ,
  OPR_LT,
  OPR_LE,
  OPR_GT,
  OPR_GE,
  OPR_AND,
  OPR_OR,
  OPR_NOBINOPR
};

enum UnOpr { OPR_MINUS, OPR_NOT, OPR_NOUNOPR };

inline Instruction& getcode(FuncState* fs, const expdesc* e) {
  return fs->f->code[e->info];
}
inline bool hasjumps(const expdesc* e) {
  return e->t != e->f;
}

int luaK_code(FuncState* fs, Instruction i, int line);
int luaK_codeABC(FuncState* fs, OpCode o, int a, int b, int c);
int luaK_codeABx(FuncState* fs, OpCode o, int a, int bx);
inline int luaK_codeAsBx(FuncState* fs, OpCode o, int a, int sbx) {
  return luaK_codeABx(fs, o, a, sbx + MAXARG_sBx);
}
void luaK_fixline(FuncState* fs, int line);
void luaK_nil(FuncState* fs, int from, int n);
void luaK_reserveregs(FuncState* fs, int n);
void luaK_checkstack(FuncState* fs, int n);
int luaK_stringK(FuncState* fs, TString* s);
int luaK_numberK(FuncState* fs, lua_Number r);
void luaK_dischargevars(FuncState* fs, expdesc* e);
int luaK_exp2anyreg(FuncState* fs, expdesc* e);
void luaK_exp2nextreg(FuncState* fs, expdesc* e);
void luaK_exp2val(FuncState* fs, expdesc* e);
int luaK_exp2RK(FuncState* fs, expdesc* e);
void luaK_self(FuncState* fs, expdesc* e, expdesc* key);
void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k);
void luaK_goiftrue(FuncState* fs, expdesc* e);
void luaK_goiffalse(FuncState* fs, expdesc* e);
void luaK_storevar(FuncState* fs, expdesc* var, expdesc* e);
void luaK_setcallreturns(FuncState* fs, expdesc* e, int nresults);
int luaK_jump(FuncState* fs);
void luaK_patchlist(FuncState* fs, int list, int target);
void luaK_patchtohere(FuncState* fs, int list);
void luaK_concat(FuncState* fs, int* l1, int l2);
int luaK_getlabel(FuncState* fs);
void luaK_prefix(FuncState* fs, UnOpr op, expdesc* v);
void luaK_infix(FuncState* fs, BinOpr op, expdesc* v);
void luaK_posfix(FuncState* fs, BinOpr op, expdesc* v1, expdesc* v2);

// Shared by the two halves of the code generator.
Instruction* luaK_getjumpcontrol(FuncState* fs, int pc);
bool luaK_needvalue(FuncState* fs, int list, int cond);
void luaK_patchlistaux(FuncState* fs, int list, int ttarget, int treg, int ftarget, int freg, int dtarget);
int luaK_nilK(FuncState* fs);
