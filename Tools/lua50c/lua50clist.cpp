// Instruction listing of compiled prototypes for lua50c -l: a header per function, then each
// instruction with its operands and a note naming the constant, jump target or upvalue.
#include "Tools/lua50c/lua50clist.h"

#include "Lua/lopcodes.h"

namespace {

// Prints compiled prototypes as text without changing them. lua50c_list writes a header, then one
// line per instruction with its number, source line and opcode name; printoperands adds the
// operands and, where useful, a note that may call printconstant. Nested functions follow their
// parent's code. Instruction numbers are shown from 1 while pc counts from 0, and jump notes use
// the shown numbering.
void printconstant(std::FILE* out, const Proto* f, int i) {
  const TObject* o = &f->k[i];
  switch (ttype(o)) {
    case LUA_TNUMBER: {
      char buff[LUAI_MAXNUMBER2STR];
      luaO_num2str(nvalue(o), buff);
      std::fputs(buff, out);
      break;
    }
    case LUA_TSTRING:
      std::fprintf(out, "\"%s\"", svalue(o));
      break;
    default:
      std::fputs("nil", out);
      break;
  }
}

// Operands as the instruction format defines them; constants of RK operands shown as notes.
void printoperands(std::FILE* out, const Proto* f, Instruction i, int pc) {
  OpCode o = GET_OPCODE(i);
  int a = GETARG_A(i);
  switch (getOpMode(o)) {
    case iABC:
      std::fprintf(out, "%d %d %d", a, GETARG_B(i), GETARG_C(i));
      break;
    case iABx:
      std::fprintf(out, "%d %d", a, GETARG_Bx(i));
      break;
    case iAsBx:
      std::fprintf(out, "%d %d", a, GETARG_sBx(i));
      break;
  }
  switch (o) {
    case OP_LOADK:
    case OP_GETGLOBAL:
    case OP_SETGLOBAL:
      std::fputs("\t; ", out);
      printconstant(out, f, GETARG_Bx(i));
      break;
    case OP_JMP:
    case OP_FORLOOP:
    case OP_TFORPREP:
      // A jump counts from the instruction after it, and one more is added for numbering from 1:
      // pc 4 (shown as 5) with an offset of 3 goes to 9.
      std::fprintf(out, "\t; to %d", GETARG_sBx(i) + pc + 2);
      break;
    case OP_CLOSURE:
      std::fprintf(out, "\t; function at line %d", f->p[GETARG_Bx(i)]->lineDefined);
      break;
    default: {
      int b = GETARG_B(i);
      int c = GETARG_C(i);
      // The opcode's mode is tested as well as the value, because an operand that is no RK operand
      // may hold a number that looks like a constant.
      bool bk = testOpMode(o, OpModeBrk) && ISK(b);
      bool ck = testOpMode(o, OpModeCrk) && ISK(c);
      if (!bk && !ck) break;
      std::fputs("\t;", out);
      // Constants are encoded above the registers: operand MAXSTACK + 3 is constant 3.
      if (bk) std::fputc(' ', out), printconstant(out, f, b - MAXSTACK);
      if (ck) std::fputc(' ', out), printconstant(out, f, c - MAXSTACK);
    }
  }
}

void printheader(std::FILE* out, const Proto* f) {
  const char* s = f->source ? getstr(f->source) : "=?";
  // The first character only tells the kind of source name, so "@a.lua" is shown as "a.lua" and a
  // stripped "=(none)" as "(none)".
  if (*s == '@' || *s == '=') s++;
  std::fprintf(out, "\n%s <%s:%d> (%d instruction%s)\n", f->lineDefined ? "function" : "main", s,
               f->lineDefined, f->sizecode, f->sizecode == 1 ? "" : "s");
  std::fprintf(out, "%d%s params, %d stacks, %d upvalues, %d locals, %d constants, %d functions\n",
               f->numparams, f->is_vararg ? "+" : "", f->maxstacksize, f->nups, f->sizelocvars, f->sizek,
               f->sizep);
}

}  // namespace

void lua50c_list(std::FILE* out, const Proto* f) {
  printheader(out, f);
  for (int pc = 0; pc < f->sizecode; pc++) {
    Instruction i = f->code[pc];
    std::fprintf(out, "\t%d\t", pc + 1);
    // A stripped prototype has no line table, so its lines show "[-]".
    if (f->sizelineinfo > pc)
      std::fprintf(out, "[%d]\t", f->lineinfo[pc]);
    else
      std::fputs("[-]\t", out);
    std::fprintf(out, "%-9s\t", luaP_opnames[GET_OPCODE(i)]);
    printoperands(out, f, i, pc);
    std::fputc('\n', out);
  }
  for (int n = 0; n < f->sizep; n++) lua50c_list(out, f->p[n]);
}
