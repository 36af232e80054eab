// Static checker for loaded code: a prototype that passes cannot make the VM read or write
// outside its frame, its constants, its upvalues or its code.
#include "Lua/ldebug.h"
#include "Lua/lopcodes.h"

namespace {

// Scans a prototype's code once, in order, and rejects it at the first instruction that fails a
// test. luaG_checkcode checks the prototype's own counts and its last instruction, then sets pc
// and i for each instruction and calls operands() and specific(). operands() has to run first,
// because specific() indexes the constants without a range check of its own. Nested prototypes are
// not scanned; closure() reads only their upvalue count.
struct Checker {
  const Proto* pt;
  int pc;
  Instruction i;

  bool reg(int r) const { return r >= 0 && r < pt->maxstacksize; }
  // Constants are numbered from MAXSTACK upwards, so an operand of MAXSTACK + 3 means constant 3
  // and needs sizek of at least 4.
  bool rk(int r) const { return ISK(r) ? (r - MAXSTACK) < pt->sizek : reg(r); }
  bool target(int dest) const { return dest >= 0 && dest < pt->sizecode; }
  bool nextisjmp() const { return pc + 1 < pt->sizecode && GET_OPCODE(pt->code[pc + 1]) == OP_JMP; }

  // Instructions that consume values up to top, as an open call leaves them.
  bool openop(Instruction next) const {
    switch (GET_OPCODE(next)) {
      case OP_CALL:
      case OP_TAILCALL:
      case OP_RETURN:
        // B is the value count plus one, so 0 is free to mean "up to top".
        return GETARG_B(next) == 0;
      case OP_SETLISTO:
        return true;
      default:
        return false;
    }
  }

  bool operands() const;
  bool specific() const;
  bool closure() const;
};

// Register, constant and jump operands as the opcode's mode describes them.
bool Checker::operands() const {
  OpCode op = GET_OPCODE(i);
  if (op != OP_JMP && !reg(GETARG_A(i))) return false;
  switch (getOpMode(op)) {
    case iABC:
      if (testOpMode(op, OpModeBreg) && !reg(GETARG_B(i))) return false;
      if (testOpMode(op, OpModeBrk) && !rk(GETARG_B(i))) return false;
      if (testOpMode(op, OpModeCrk) && !rk(GETARG_C(i))) return false;
      return true;
    case iABx:
      return !testOpMode(op, OpModeK) || GETARG_Bx(i) < pt->sizek;
    case iAsBx:
      // Jumps are relative to the next instruction: at pc 4 an sBx of -3 leads to 2.
      return target(pc + 1 + GETARG_sBx(i));
  }
  return false;
}

bool Checker::closure() const {
  int bx = GETARG_Bx(i);
  if (bx >= pt->sizep || pt->p[bx] == nullptr) return false;
  int nup = pt->p[bx]->nups;
  // Each upvalue is described by one instruction after OP_CLOSURE: at pc 5 with two upvalues, 6
  // and 7 are read, so sizecode must be at least 8.
  if (pc + nup >= pt->sizecode) return false;
  for (int j = 1; j <= nup; j++) {
    Instruction u = pt->code[pc + j];
    if (GET_OPCODE(u) == OP_MOVE) {
      if (!reg(GETARG_B(u))) return false;
    } else if (GET_OPCODE(u) == OP_GETUPVAL) {
      if (GETARG_B(u) >= pt->nups) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Checks that depend on the opcode beyond its operand modes.
bool Checker::specific() const {
  int a = GETARG_A(i), b = GETARG_B(i), c = GETARG_C(i);
  OpCode op = GET_OPCODE(i);
  if (testOpMode(op, OpModeT) && !nextisjmp()) return false;
  switch (op) {
    case OP_LOADBOOL:
      // A non-zero C skips the next instruction, so the one after it must exist.
      return c == 0 || pc + 2 < pt->sizecode;
    case OP_GETUPVAL:
    case OP_SETUPVAL:
      return b < pt->nups;
    case OP_GETGLOBAL:
    case OP_SETGLOBAL:
      return ttisstring(&pt->k[GETARG_Bx(i)]);
    case OP_SELF:
      return reg(a + 1);
    case OP_CONCAT:
      return b < c && reg(c);
    case OP_TFORLOOP:
      return reg(a + c + 5);
    case OP_FORLOOP:
      return reg(a + 2);
    case OP_TFORPREP:
      return reg(a + 1);
    case OP_SETLIST:
      // The low bits of Bx hold the item count less one: with A = 2 and low bits 4, the five items
      // fill registers 3 to 7.
      return reg(a + (GETARG_Bx(i) & (LFIELDS_PER_FLUSH - 1)) + 1);
    case OP_SETLISTO:
      return reg(a + 1);
    case OP_CALL:
    case OP_TAILCALL:
      if (b != 0 && !reg(a + b - 1)) return false;
      // C = 0 leaves an open number of results, which only an instruction that reads up to top can
      // consume.
      if (c == 0) return pc + 1 < pt->sizecode && openop(pt->code[pc + 1]);
      // C - 1 results start at A itself, so A = 3 and C = 3 use registers 3 and 4.
      return c == 1 || reg(a + c - 2);
    case OP_RETURN:
      return b <= 1 || reg(a + b - 2);
    case OP_CLOSURE:
      return closure();
    default:
      return true;
  }
}

}  // namespace

int luaG_checkcode(const Proto* pt) {
  if (pt->maxstacksize > MAXSTACK) return 0;
  // A vararg function needs one more register, for its `arg' table.
  if (pt->numparams + pt->is_vararg > pt->maxstacksize) return 0;
  if (pt->sizelineinfo != pt->sizecode && pt->sizelineinfo != 0) return 0;
  if (pt->sizeupvalues != pt->nups && pt->sizeupvalues != 0) return 0;
  // A final return keeps execution from running off the end of the code.
  if (pt->sizecode < 1 || GET_OPCODE(pt->code[pt->sizecode - 1]) != OP_RETURN) return 0;
  Checker ck{pt, 0, 0};
  for (ck.pc = 0; ck.pc < pt->sizecode; ck.pc++) {
    ck.i = pt->code[ck.pc];
    // This must come before operands(), which looks the opcode up in the mode table.
    if (GET_OPCODE(ck.i) >= NUM_OPCODES) return 0;
    if (!ck.operands() || !ck.specific()) return 0;
  }
  return 1;
}
