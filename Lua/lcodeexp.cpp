// Code generator of the Lua 5.0 compiler: turning expression descriptors into registers,
// conditional jumps and operator instructions.
#include "Lua/lcode.h"

namespace {

// Temporaries form a stack above the active locals, so registers must be freed in reverse order of
// reservation, as the assert checks. Registers below nactvar hold locals and values from MAXSTACK
// up are RK constants; both are left alone, so callers may pass any RK operand.
void freereg(FuncState* fs, int reg) {
  if (reg >= fs->nactvar && reg < MAXSTACK) {
    fs->freereg--;
    lua_assert(reg == fs->freereg);
  }
}

void freeexp(FuncState* fs, expdesc* e) {
  if (e->k == VNONRELOC) freereg(fs, e->info);
}

int code_label(FuncState* fs, int a, int b, int jump) {
  luaK_getlabel(fs);
  return luaK_codeABC(fs, OP_LOADBOOL, a, b, jump);
}

void discharge2reg(FuncState* fs, expdesc* e, int reg) {
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL:
      luaK_nil(fs, reg, 1);
      break;
    case VFALSE:
    case VTRUE:
      luaK_codeABC(fs, OP_LOADBOOL, reg, e->k == VTRUE, 0);
      break;
    case VK:
      luaK_codeABx(fs, OP_LOADK, reg, e->info);
      break;
    case VRELOCABLE:
      SETARG_A(getcode(fs, e), reg);
      break;
    case VNONRELOC:
      if (reg != e->info) luaK_codeABC(fs, OP_MOVE, reg, e->info, 0);
      break;
    default:
      return;  // VVOID or VJMP: nothing to load
  }
  e->info = reg;
  e->k = VNONRELOC;
}

void discharge2anyreg(FuncState* fs, expdesc* e) {
  if (e->k != VNONRELOC) {
    luaK_reserveregs(fs, 1);
    discharge2reg(fs, e, fs->freereg - 1);
  }
}

// Puts the value in reg, resolving the exit lists: when some exit does not carry its own
// value, LOADBOOL false/true landing pads are emitted for them.
void exp2reg(FuncState* fs, expdesc* e, int reg) {
  discharge2reg(fs, e, reg);
  // The comparison jumps when it holds, so its jump is one more `exit when true'.
  if (e->k == VJMP) luaK_concat(fs, &e->t, e->info);
  if (hasjumps(e)) {
    int p_f = NO_JUMP;
    int p_t = NO_JUMP;
    if (luaK_needvalue(fs, e->t, 1) || luaK_needvalue(fs, e->f, 0)) {
      // A failed comparison falls straight into the false pad; an ordinary value already sits in
      // reg and must jump over both pads.
      int fj = (e->k == VJMP) ? NO_JUMP : luaK_jump(fs);
      // The false pad skips one instruction and so steps over the true pad. For `x = a < b' the
      // result is LT, JMP to the true pad, LOADBOOL x 0 1, LOADBOOL x 1 0.
      p_f = code_label(fs, reg, 0, 1);
      p_t = code_label(fs, reg, 1, 0);
      luaK_patchtohere(fs, fj);
    }
    int final = luaK_getlabel(fs);
    luaK_patchlistaux(fs, e->f, p_f, NO_REG, final, reg, p_f);
    luaK_patchlistaux(fs, e->t, final, reg, p_t, NO_REG, p_t);
  }
  e->f = e->t = NO_JUMP;
  e->info = reg;
  e->k = VNONRELOC;
}

void invertjump(FuncState* fs, expdesc* e) {
  Instruction* pc = luaK_getjumpcontrol(fs, e->info);
  // TEST keeps its condition in C and a register in A, so flipping A would corrupt it.
  lua_assert(testOpMode(GET_OPCODE(*pc), OpModeT) && GET_OPCODE(*pc) != OP_TEST);
  SETARG_A(*pc, !GETARG_A(*pc));
}

int condjump(FuncState* fs, OpCode op, int a, int b, int c) {
  luaK_codeABC(fs, op, a, b, c);
  return luaK_jump(fs);
}

// A TEST + JMP taken when the value's truth equals cond; `not x' folds into the TEST.
int jumponcond(FuncState* fs, expdesc* e, int cond) {
  if (e->k == VRELOCABLE) {
    Instruction ie = getcode(fs, e);
    if (GET_OPCODE(ie) == OP_NOT) {
      // Drops the NOT, which must be the last instruction emitted, and tests its operand with the
      // opposite condition: for `not x' a cond of 0 becomes a TEST on x with 1.
      fs->pc--;
      return condjump(fs, OP_TEST, NO_REG, GETARG_B(ie), !cond);
    }
  }
  discharge2anyreg(fs, e);
  freeexp(fs, e);
  return condjump(fs, OP_TEST, NO_REG, e->info, cond);
}

void codenot(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL:
    case VFALSE:
      e->k = VTRUE;
      break;
    case VK:
    case VTRUE:
      e->k = VFALSE;
      break;
    case VJMP:
      invertjump(fs, e);
      break;
    case VRELOCABLE:
    case VNONRELOC:
      discharge2anyreg(fs, e);
      freeexp(fs, e);
      e->info = luaK_codeABC(fs, OP_NOT, 0, e->info, 0);
      e->k = VRELOCABLE;
      break;
    default:
      lua_assert(0);
      break;
  }
  // What makes the operand true makes its negation false, so the exit lists trade places.
  int temp = e->f;
  e->f = e->t;
  e->t = temp;
}

void codebinop(FuncState* fs, expdesc* res, BinOpr op, int o1, int o2) {
  if (op <= OPR_POW) {
    // Relies on the opcodes from OP_ADD on following the order of the OPR_ values: OPR_DIV gives
    // OP_ADD + 3.
    OpCode opc = static_cast<OpCode>((op - OPR_ADD) + OP_ADD);
    res->info = luaK_codeABC(fs, opc, 0, o1, o2);
    res->k = VRELOCABLE;
    return;
  }
  // `a > b' is `b < a' and `a >= b' is `b <= a'; `~=' is EQ expecting false.
  static const OpCode ops[] = {OP_EQ, OP_EQ, OP_LT, OP_LE, OP_LT, OP_LE};
  int cond = 1;
  if (op >= OPR_GT) {
    int temp = o1;
    o1 = o2;
    o2 = temp;
  } else if (op == OPR_NE) {
    cond = 0;
  }
  res->info = condjump(fs, ops[op - OPR_NE], cond, o1, o2);
  res->k = VJMP;
}

void codeconcat(FuncState* fs, expdesc* e1, expdesc* e2) {
  luaK_exp2val(fs, e2);
  if (e2->k == VRELOCABLE && GET_OPCODE(getcode(fs, e2)) == OP_CONCAT) {
    // `a .. (b .. c)': widen the right operand's CONCAT to start at a.
    lua_assert(e1->info == GETARG_B(getcode(fs, e2)) - 1);
    freeexp(fs, e1);
    // CONCAT joins the register range B to C: with a in register 3 and `b .. c' in 4 to 5, B drops
    // to 3 and one instruction joins the three values.
    SETARG_B(getcode(fs, e2), e1->info);
    e1->k = e2->k;
    e1->info = e2->info;
  } else {
    luaK_exp2nextreg(fs, e2);
    freeexp(fs, e2);
    freeexp(fs, e1);
    e1->info = luaK_codeABC(fs, OP_CONCAT, 0, e1->info, e2->info);
    e1->k = VRELOCABLE;
  }
}

// `a and b' / `a or b': the value is b's, with a's false (and) or true (or) exits joined to b's.
void codelogical(FuncState* fs, expdesc* e1, expdesc* e2, bool isand) {
  luaK_dischargevars(fs, e2);
  int* list = isand ? &e1->f : &e1->t;
  luaK_concat(fs, list, isand ? e2->f : e2->t);
  // Saved first, because copying e2 over e1 overwrites both lists.
  int joined = *list;
  *e1 = *e2;
  (isand ? e1->f : e1->t) = joined;
}

}  // namespace

void luaK_setcallreturns(FuncState* fs, expdesc* e, int nresults) {
  if (e->k != VCALL) return;
  // C holds the result count plus one, so 1 is stored as 2 and LUA_MULTRET (-1) as 0. A single
  // result lands in the register that held the function, so the call becomes a plain register
  // value.
  SETARG_C(getcode(fs, e), nresults + 1);
  if (nresults == 1) {
    e->k = VNONRELOC;
    e->info = GETARG_A(getcode(fs, e));
  }
}

void luaK_dischargevars(FuncState* fs, expdesc* e) {
  switch (e->k) {
    case VLOCAL:
      e->k = VNONRELOC;
      break;
    case VUPVAL:
      e->info = luaK_codeABC(fs, OP_GETUPVAL, 0, e->info, 0);
      e->k = VRELOCABLE;
      break;
    case VGLOBAL:
      e->info = luaK_codeABx(fs, OP_GETGLOBAL, 0, e->info);
      e->k = VRELOCABLE;
      break;
    case VINDEXED:
      // The key was placed above the table, so it goes first: with the table in 5 and the key in
      // 6, freeing 5 first would trip the assert.
      freereg(fs, e->aux);
      freereg(fs, e->info);
      e->info = luaK_codeABC(fs, OP_GETTABLE, 0, e->info, e->aux);
      e->k = VRELOCABLE;
      break;
    case VCALL:
      luaK_setcallreturns(fs, e, 1);
      break;
    default:
      break;
  }
}

void luaK_exp2nextreg(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  // Freed before the reservation so that a value in the top temporary gets the same register back
  // and needs no MOVE.
  freeexp(fs, e);
  luaK_reserveregs(fs, 1);
  exp2reg(fs, e, fs->freereg - 1);
}

int luaK_exp2anyreg(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  if (e->k == VNONRELOC) {
    if (!hasjumps(e)) return e->info;
    if (e->info >= fs->nactvar) {  // a temporary: resolve the jumps into it
      exp2reg(fs, e, e->info);
      return e->info;
    }
  }
  // A local with pending jumps also ends up here: resolving them in place would overwrite the
  // variable.
  luaK_exp2nextreg(fs, e);
  return e->info;
}

void luaK_exp2val(FuncState* fs, expdesc* e) {
  if (hasjumps(e))
    luaK_exp2anyreg(fs, e);
  else
    luaK_dischargevars(fs, e);
}

// Constants that fit an RK operand stay constants (nil becomes one too); the rest go to a register.
int luaK_exp2RK(FuncState* fs, expdesc* e) {
  luaK_exp2val(fs, e);
  // A new nil constant would get index nk, so the range is tested before adding it. An RK constant
  // is its index plus MAXSTACK: constant 3 becomes 253.
  if (e->k == VNIL && fs->nk + MAXSTACK <= MAXARG_C) {
    e->info = luaK_nilK(fs);
    e->k = VK;
    return e->info + MAXSTACK;
  }
  if (e->k == VK && e->info + MAXSTACK <= MAXARG_C) return e->info + MAXSTACK;
  return luaK_exp2anyreg(fs, e);
}

void luaK_storevar(FuncState* fs, expdesc* var, expdesc* ex) {
  switch (var->k) {
    case VLOCAL:
      // The temporary is released first, then the value is built right in the local's register, so
      // a relocatable instruction needs no MOVE.
      freeexp(fs, ex);
      exp2reg(fs, ex, var->info);
      return;
    case VUPVAL:
      luaK_codeABC(fs, OP_SETUPVAL, luaK_exp2anyreg(fs, ex), var->info, 0);
      break;
    case VGLOBAL:
      luaK_codeABx(fs, OP_SETGLOBAL, luaK_exp2anyreg(fs, ex), var->info);
      break;
    case VINDEXED: {
      int e = luaK_exp2RK(fs, ex);
      luaK_codeABC(fs, OP_SETTABLE, var->info, var->aux, e);
      break;
    }
    default:
      lua_assert(0);
      break;
  }
  freeexp(fs, ex);
}

void luaK_self(FuncState* fs, expdesc* e, expdesc* key) {
  luaK_exp2anyreg(fs, e);
  freeexp(fs, e);
  int func = fs->freereg;
  // SELF fills two registers, the function in func and the object in func + 1. Both are reserved
  // before the key is evaluated, so a key needing a register goes above them.
  luaK_reserveregs(fs, 2);
  luaK_codeABC(fs, OP_SELF, func, e->info, luaK_exp2RK(fs, key));
  freeexp(fs, key);
  e->info = func;
  e->k = VNONRELOC;
}

void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k) {
  // t->info is kept as the table register, so t must already be in a register here.
  t->aux = luaK_exp2RK(fs, k);
  t->k = VINDEXED;
}

// Emits code that falls through when e is true and leaves by a jump on e->f when it is false. A
// nil has no case of its own and is loaded and tested by jumponcond.
void luaK_goiftrue(FuncState* fs, expdesc* e) {
  int pc;
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VK:
    case VTRUE:
      pc = NO_JUMP;
      break;
    case VFALSE:
      pc = luaK_jump(fs);
      break;
    case VJMP:
      invertjump(fs, e);
      pc = e->info;
      break;
    default:
      pc = jumponcond(fs, e, 0);
      break;
  }
  luaK_concat(fs, &e->f, pc);
}

void luaK_goiffalse(FuncState* fs, expdesc* e) {
  int pc;
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL:
    case VFALSE:
      pc = NO_JUMP;
      break;
    case VTRUE:
      pc = luaK_jump(fs);
      break;
    case VJMP:
      pc = e->info;
      break;
    default:
      pc = jumponcond(fs, e, 1);
      break;
  }
  luaK_concat(fs, &e->t, pc);
}

// Only negation of a numeric constant is folded.
void luaK_prefix(FuncState* fs, UnOpr op, expdesc* e) {
  if (op == OPR_NOT) {
    codenot(fs, e);
    return;
  }
  // Pending jumps are resolved into a register here, so a VK that remains is a plain constant and
  // `-5' can become the constant -5 with no UNM.
  luaK_exp2val(fs, e);
  if (e->k == VK && ttisnumber(&fs->f->k[e->info])) {
    e->info = luaK_numberK(fs, -nvalue(&fs->f->k[e->info]));
  } else {
    luaK_exp2anyreg(fs, e);
    freeexp(fs, e);
    e->info = luaK_codeABC(fs, OP_UNM, 0, e->info, 0);
    e->k = VRELOCABLE;
  }
}

void luaK_infix(FuncState* fs, BinOpr op, expdesc* v) {
  switch (op) {
    case OPR_AND:
      luaK_goiftrue(fs, v);
      // The true exits of the left operand continue with the right one, whose code starts here.
      // Its false exits stay on v->f until luaK_posfix joins them to the right operand's.
      luaK_patchtohere(fs, v->t);
      v->t = NO_JUMP;
      break;
    case OPR_OR:
      luaK_goiffalse(fs, v);
      luaK_patchtohere(fs, v->f);
      v->f = NO_JUMP;
      break;
    case OPR_CONCAT:
      luaK_exp2nextreg(fs, v);
      break;  // operands must be consecutive registers
    default:
      luaK_exp2RK(fs, v);
      break;
  }
}

void luaK_posfix(FuncState* fs, BinOpr op, expdesc* e1, expdesc* e2) {
  switch (op) {
    case OPR_AND:
      lua_assert(e1->t == NO_JUMP);
      codelogical(fs, e1, e2, true);
      break;
    case OPR_OR:
      lua_assert(e1->f == NO_JUMP);
      codelogical(fs, e1, e2, false);
      break;
    case OPR_CONCAT:
      codeconcat(fs, e1, e2);
      break;
    default: {
      // luaK_infix has already fixed e1 as a register or constant, so this yields the same operand
      // again. The right operand was placed later and is freed first.
      int o1 = luaK_exp2RK(fs, e1);
      int o2 = luaK_exp2RK(fs, e2);
      freeexp(fs, e2);
      freeexp(fs, e1);
      codebinop(fs, e1, op, o1, o2);
    }
  }
}
