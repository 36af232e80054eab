// Code generator of the Lua 5.0 compiler: instruction emission, jump lists, registers and
// constants, shaped the way the 5.0 compiler shapes them.
#include "Lua/lcode.h"

#include <cstdlib>

#include "Lua/lmem.h"
#include "Lua/ltable.h"
#include "Base/Saturate.h"

// {======================================================================
// Instructions and jump lists
// =======================================================================

namespace {

int getjump(FuncState* fs, int pc) {
  int offset = GETARG_sBx(fs->f->code[pc]);
  return offset == NO_JUMP ? NO_JUMP : pc + 1 + offset;
}

void fixjump(FuncState* fs, int pc, int dest) {
  int offset = dest - (pc + 1);
  lua_assert(dest != NO_JUMP);
  if (std::abs(offset) > MAXARG_sBx) luaX_syntaxerror(fs->ls, "control structure too long");
  SETARG_sBx(fs->f->code[pc], offset);
}

}  // namespace

// The instruction that decides a jump: the test before it, or the jump itself.
Instruction* luaK_getjumpcontrol(FuncState* fs, int pc) {
  Instruction* pi = &fs->f->code[pc];
  if (pc >= 1 && testOpMode(GET_OPCODE(*(pi - 1)), OpModeT)) return pi - 1;
  return pi;
}

// True when some jump in the list does not come from a TEST that already leaves the
// wanted value (`cond') in its register.
bool luaK_needvalue(FuncState* fs, int list, int cond) {
  for (; list != NO_JUMP; list = getjump(fs, list)) {
    Instruction i = *luaK_getjumpcontrol(fs, list);
    if (GET_OPCODE(i) != OP_TEST || GETARG_C(i) != cond) return true;
  }
  return false;
}

namespace {

void patchtestreg(Instruction* i, int reg) {
  if (reg == NO_REG) reg = GETARG_B(*i);
  SETARG_A(*i, reg);
}

}  // namespace

// Points each jump of the list at its target: TESTs that jump on true go to ttarget storing
// their value in treg, those that jump on false to ftarget with freg, all others to dtarget.
void luaK_patchlistaux(FuncState* fs, int list, int ttarget, int treg, int ftarget, int freg, int dtarget) {
  while (list != NO_JUMP) {
    int next = getjump(fs, list);
    Instruction* i = luaK_getjumpcontrol(fs, list);
    if (GET_OPCODE(*i) != OP_TEST) {
      fixjump(fs, list, dtarget);
    } else if (GETARG_C(*i)) {
      patchtestreg(i, treg);
      fixjump(fs, list, ttarget);
    } else {
      patchtestreg(i, freg);
      fixjump(fs, list, ftarget);
    }
    list = next;
  }
}

namespace {

void dischargejpc(FuncState* fs) {
  luaK_patchlistaux(fs, fs->jpc, fs->pc, NO_REG, fs->pc, NO_REG, fs->pc);
  fs->jpc = NO_JUMP;
}

}  // namespace

int luaK_code(FuncState* fs, Instruction i, int line) {
  Proto* f = fs->f;
  dischargejpc(fs);
  int oldsize = f->sizecode;
  luaM_growvector(fs->L, f->code, fs->pc, f->sizecode, MAX_INT, "code size overflow");
  for (int n = oldsize; n < f->sizecode; n++) f->code[n] = 0;
  f->code[fs->pc] = i;
  oldsize = f->sizelineinfo;
  luaM_growvector(fs->L, f->lineinfo, fs->pc, f->sizelineinfo, MAX_INT, "code size overflow");
  for (int n = oldsize; n < f->sizelineinfo; n++) f->lineinfo[n] = 0;
  f->lineinfo[fs->pc] = line;
  return fs->pc++;
}

int luaK_codeABC(FuncState* fs, OpCode o, int a, int b, int c) {
  return luaK_code(fs, CREATE_ABC(o, a, b, c), fs->ls->lastline);
}

int luaK_codeABx(FuncState* fs, OpCode o, int a, int bx) {
  return luaK_code(fs, CREATE_ABx(o, a, bx), fs->ls->lastline);
}

void luaK_fixline(FuncState* fs, int line) {
  fs->f->lineinfo[fs->pc - 1] = line;
}

int luaK_getlabel(FuncState* fs) {
  fs->lasttarget = fs->pc;
  return fs->pc;
}

// Jumps already waiting for this position travel on with the new jump.
int luaK_jump(FuncState* fs) {
  int jpc = fs->jpc;
  fs->jpc = NO_JUMP;
  int j = luaK_codeAsBx(fs, OP_JMP, 0, NO_JUMP);
  luaK_concat(fs, &j, jpc);
  return j;
}

void luaK_concat(FuncState* fs, int* l1, int l2) {
  if (l2 == NO_JUMP) return;
  if (*l1 == NO_JUMP) {
    *l1 = l2;
    return;
  }
  int list = *l1;
  int next;
  while ((next = getjump(fs, list)) != NO_JUMP) list = next;
  fixjump(fs, list, l2);
}

void luaK_patchlist(FuncState* fs, int list, int target) {
  if (target == fs->pc) {
    luaK_patchtohere(fs, list);
  } else {
    lua_assert(target < fs->pc);
    luaK_patchlistaux(fs, list, target, NO_REG, target, NO_REG, target);
  }
}

// The list is resolved when the next instruction is emitted.
void luaK_patchtohere(FuncState* fs, int list) {
  luaK_getlabel(fs);
  luaK_concat(fs, &fs->jpc, list);
}

// }======================================================================

// {======================================================================
// Registers, nil runs and constants
// =======================================================================

void luaK_checkstack(FuncState* fs, int n) {
  int newstack = fs->freereg + n;
  if (newstack > fs->f->maxstacksize) {
    if (newstack >= MAXSTACK) luaX_syntaxerror(fs->ls, "function or expression too complex");
    fs->f->maxstacksize = static_cast<lu_byte>(newstack);
  }
}

void luaK_reserveregs(FuncState* fs, int n) {
  luaK_checkstack(fs, n);
  fs->freereg += n;
}

// A LOADNIL right before (with no jump landing in between) is widened instead of adding one.
void luaK_nil(FuncState* fs, int from, int n) {
  if (fs->pc > fs->lasttarget) {
    Instruction* previous = &fs->f->code[fs->pc - 1];
    if (GET_OPCODE(*previous) == OP_LOADNIL) {
      int pfrom = GETARG_A(*previous);
      int pto = GETARG_B(*previous);
      if (pfrom <= from && from <= pto + 1) {
        if (from + n - 1 > pto) SETARG_B(*previous, from + n - 1);
        return;
      }
    }
  }
  luaK_codeABC(fs, OP_LOADNIL, from, from + n - 1, 0);
}

namespace {

// Index of constant v, looked up through key k in the function's constant table.
int addk(FuncState* fs, const TObject* k, const TObject* v) {
  const TObject* idx = luaH_get(fs->h, k);
  if (ttisnumber(idx)) return VkSatS32(nvalue(idx));
  Proto* f = fs->f;
  int oldsize = f->sizek;
  luaM_growvector(fs->L, f->k, fs->nk, f->sizek, MAXARG_Bx, "constant table overflow");
  for (int n = oldsize; n < f->sizek; n++) setnilvalue(&f->k[n]);
  setobj2n(&f->k[fs->nk], v);
  setnvalue(luaH_set(fs->L, fs->h, k), static_cast<lua_Number>(fs->nk));
  return fs->nk++;
}

}  // namespace

// nil cannot be a table key, so the constant table itself stands for it.
int luaK_nilK(FuncState* fs) {
  TObject k, v;
  setnilvalue(&v);
  sethvalue(&k, fs->h);
  return addk(fs, &k, &v);
}

int luaK_stringK(FuncState* fs, TString* s) {
  TObject o;
  setsvalue(&o, s);
  return addk(fs, &o, &o);
}

int luaK_numberK(FuncState* fs, lua_Number r) {
  TObject o;
  setnvalue(&o, r);
  return addk(fs, &o, &o);
}

// }======================================================================
