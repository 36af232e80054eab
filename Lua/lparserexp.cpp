// Parser of the Lua 5.0 compiler, expressions: primary and suffixed expressions, calls,
// table constructors and operator precedence.
#include "Lua/lparserLocal.h"

namespace {

void codestring(LexState* ls, expdesc* e, TString* s) {
  init_exp(e, VK, luaK_stringK(ls->fs, s));
}

void checkname(LexState* ls, expdesc* e) {
  codestring(ls, e, luaY_checkname(ls));
}

// `[' exp `]'
void yindex(LexState* ls, expdesc* v) {
  luaX_next(ls);
  luaY_expr(ls, v);
  luaK_exp2val(ls->fs, v);
  check(ls, ']');
}

// {======================================================================
// Table constructors
// =======================================================================

struct ConsControl {
  expdesc v;    // last list item read
  expdesc* t;   // the table
  int nh;       // number of record fields
  int na;       // number of list items
  int tostore;  // list items not yet stored
};

void recfield(LexState* ls, ConsControl* cc) {
  FuncState* fs = ls->fs;
  int reg = fs->freereg;
  expdesc key, val;
  if (ls->t.token == TK_NAME) {
    luaX_checklimit(ls, cc->nh, MAX_INT, "items in a constructor");
    cc->nh++;
    checkname(ls, &key);
  } else {
    yindex(ls, &key);
  }
  check(ls, '=');
  luaK_exp2RK(fs, &key);
  luaY_expr(ls, &val);
  luaK_codeABC(fs, OP_SETTABLE, cc->t->info, luaK_exp2RK(fs, &key), luaK_exp2RK(fs, &val));
  fs->freereg = reg;
}

// Every LFIELDS_PER_FLUSH list items the pending ones are stored with one SETLIST.
void closelistfield(FuncState* fs, ConsControl* cc) {
  if (cc->v.k == VVOID) return;
  luaK_exp2nextreg(fs, &cc->v);
  cc->v.k = VVOID;
  if (cc->tostore == LFIELDS_PER_FLUSH) {
    luaK_codeABx(fs, OP_SETLIST, cc->t->info, cc->na - 1);
    cc->tostore = 0;
    fs->freereg = cc->t->info + 1;
  }
}

// A call as the last item stores all its results (SETLISTO).
void lastlistfield(FuncState* fs, ConsControl* cc) {
  if (cc->tostore == 0) return;
  if (cc->v.k == VCALL) {
    luaK_setcallreturns(fs, &cc->v, LUA_MULTRET);
    luaK_codeABx(fs, OP_SETLISTO, cc->t->info, cc->na - 1);
  } else {
    if (cc->v.k != VVOID) luaK_exp2nextreg(fs, &cc->v);
    luaK_codeABx(fs, OP_SETLIST, cc->t->info, cc->na - 1);
  }
  fs->freereg = cc->t->info + 1;
}

void listfield(LexState* ls, ConsControl* cc) {
  luaY_expr(ls, &cc->v);
  luaX_checklimit(ls, cc->na, MAXARG_Bx, "items in a constructor");
  cc->na++;
  cc->tostore++;
}

void constructoritem(LexState* ls, ConsControl* cc) {
  switch (ls->t.token) {
    case TK_NAME:  // a record field only when `=' follows
      luaX_lookahead(ls);
      if (ls->lookahead.token != '=')
        listfield(ls, cc);
      else
        recfield(ls, cc);
      break;
    case '[':
      recfield(ls, cc);
      break;
    default:
      listfield(ls, cc);
      break;
  }
}

void constructor(LexState* ls, expdesc* t) {
  FuncState* fs = ls->fs;
  int line = ls->linenumber;
  int pc = luaK_codeABC(fs, OP_NEWTABLE, 0, 0, 0);
  ConsControl cc;
  cc.na = cc.nh = cc.tostore = 0;
  cc.t = t;
  init_exp(t, VRELOCABLE, pc);
  init_exp(&cc.v, VVOID, 0);
  luaK_exp2nextreg(fs, t);
  check(ls, '{');
  do {
    testnext(ls, ';');  // an old separator is still accepted before an item
    if (ls->t.token == '}') break;
    closelistfield(fs, &cc);
    constructoritem(ls, &cc);
  } while (testnext(ls, ',') || testnext(ls, ';'));
  luaY_checkmatch(ls, '}', '{', line);
  lastlistfield(fs, &cc);
  SETARG_B(fs->f->code[pc], luaO_int2fb(static_cast<unsigned>(cc.na)));
  SETARG_C(fs->f->code[pc], luaO_log2(static_cast<unsigned>(cc.nh)) + 1);
}

// }======================================================================

// {======================================================================
// Calls and primary expressions
// =======================================================================

void callargs(LexState* ls, expdesc* args, int line) {
  if (line != ls->lastline) luaX_syntaxerror(ls, "ambiguous syntax (function call x new statement)");
  luaX_next(ls);
  if (ls->t.token == ')') {
    args->k = VVOID;
  } else {
    luaY_explist1(ls, args);
    luaK_setcallreturns(ls->fs, args, LUA_MULTRET);
  }
  luaY_checkmatch(ls, ')', '(', line);
}

void funcargs(LexState* ls, expdesc* f) {
  FuncState* fs = ls->fs;
  expdesc args;
  int line = ls->linenumber;
  switch (ls->t.token) {
    case '(':
      callargs(ls, &args, line);
      break;
    case '{':
      constructor(ls, &args);
      break;
    case TK_STRING:
      codestring(ls, &args, ls->t.seminfo.ts);
      luaX_next(ls);
      break;
    default:
      luaX_syntaxerror(ls, "function arguments expected");
  }
  lua_assert(f->k == VNONRELOC);
  int base = f->info;
  int nparams;
  if (args.k == VCALL) {
    nparams = LUA_MULTRET;
  } else {
    if (args.k != VVOID) luaK_exp2nextreg(fs, &args);
    nparams = fs->freereg - (base + 1);
  }
  init_exp(f, VCALL, luaK_codeABC(fs, OP_CALL, base, nparams + 1, 2));
  luaK_fixline(fs, line);
  fs->freereg = base + 1;  // the call leaves one result unless told otherwise
}

void prefixexp(LexState* ls, expdesc* v) {
  switch (ls->t.token) {
    case '(': {
      int line = ls->linenumber;
      luaX_next(ls);
      luaY_expr(ls, v);
      luaY_checkmatch(ls, ')', '(', line);
      luaK_dischargevars(ls->fs, v);
      return;
    }
    case TK_NAME:
      luaY_singlevar(ls, v, 1);
      return;
    default:
      luaX_syntaxerror(ls, "unexpected symbol");
  }
}

void simpleexp(LexState* ls, expdesc* v) {
  switch (ls->t.token) {
    case TK_NUMBER:
      init_exp(v, VK, luaK_numberK(ls->fs, ls->t.seminfo.r));
      luaX_next(ls);
      break;
    case TK_STRING:
      codestring(ls, v, ls->t.seminfo.ts);
      luaX_next(ls);
      break;
    case TK_NIL:
      init_exp(v, VNIL, 0);
      luaX_next(ls);
      break;
    case TK_TRUE:
      init_exp(v, VTRUE, 0);
      luaX_next(ls);
      break;
    case TK_FALSE:
      init_exp(v, VFALSE, 0);
      luaX_next(ls);
      break;
    case '{':
      constructor(ls, v);
      break;
    case TK_FUNCTION:
      luaX_next(ls);
      luaY_body(ls, v, false, ls->linenumber);
      break;
    default:
      luaY_primaryexp(ls, v);
      break;
  }
}

// }======================================================================

// {======================================================================
// Operators
// =======================================================================

UnOpr getunopr(int op) {
  switch (op) {
    case TK_NOT:
      return OPR_NOT;
    case '-':
      return OPR_MINUS;
    default:
      return OPR_NOUNOPR;
  }
}

BinOpr getbinopr(int op) {
  switch (op) {
    case '+':
      return OPR_ADD;
    case '-':
      return OPR_SUB;
    case '*':
      return OPR_MULT;
    case '/':
      return OPR_DIV;
    case '^':
      return OPR_POW;
    case TK_CONCAT:
      return OPR_CONCAT;
    case TK_NE:
      return OPR_NE;
    case TK_EQ:
      return OPR_EQ;
    case '<':
      return OPR_LT;
    case TK_LE:
      return OPR_LE;
    case '>':
      return OPR_GT;
    case TK_GE:
      return OPR_GE;
    case TK_AND:
      return OPR_AND;
    case TK_OR:
      return OPR_OR;
    default:
      return OPR_NOBINOPR;
  }
}

// Left and right priorities: a right priority below the left one makes the operator
// right associative (`..' and `^').
const struct {
  lu_byte left;
  lu_byte right;
} priority[] = {
    {6, 6}, {6, 6}, {7, 7}, {7, 7}, {10, 9}, {5, 4},  // + - * / ^ ..
    {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3},  {3, 3},  // ~= == < <= > >=
    {2, 2}, {1, 1}                                    // and or
};

constexpr int UNARY_PRIORITY = 8;

// Reads an expression whose binary operators bind tighter than `limit'; returns the first
// operator left over.
BinOpr subexpr(LexState* ls, expdesc* v, int limit) {
  luaY_enterlevel(ls);
  UnOpr uop = getunopr(ls->t.token);
  if (uop != OPR_NOUNOPR) {
    luaX_next(ls);
    subexpr(ls, v, UNARY_PRIORITY);
    luaK_prefix(ls->fs, uop, v);
  } else {
    simpleexp(ls, v);
  }
  BinOpr op = getbinopr(ls->t.token);
  while (op != OPR_NOBINOPR && priority[op].left > limit) {
    expdesc v2;
    luaX_next(ls);
    luaK_infix(ls->fs, op, v);
    BinOpr nextop = subexpr(ls, &v2, priority[op].right);
    luaK_posfix(ls->fs, op, v, &v2);
    op = nextop;
  }
  luaY_leavelevel(ls);
  return op;
}

}  // namespace

// }======================================================================

// {======================================================================
// Entry points for the other parser parts
// =======================================================================

void luaY_field(LexState* ls, expdesc* v) {
  expdesc key;
  luaK_exp2anyreg(ls->fs, v);
  luaX_next(ls);  // the dot or colon
  checkname(ls, &key);
  luaK_indexed(ls->fs, v, &key);
}

void luaY_primaryexp(LexState* ls, expdesc* v) {
  FuncState* fs = ls->fs;
  prefixexp(ls, v);
  for (;;) {
    switch (ls->t.token) {
      case '.':
        luaY_field(ls, v);
        break;
      case '[': {
        expdesc key;
        luaK_exp2anyreg(fs, v);
        yindex(ls, &key);
        luaK_indexed(fs, v, &key);
        break;
      }
      case ':': {
        expdesc key;
        luaX_next(ls);
        checkname(ls, &key);
        luaK_self(fs, v, &key);
        funcargs(ls, v);
        break;
      }
      case '(':
      case TK_STRING:
      case '{':
        luaK_exp2nextreg(fs, v);
        funcargs(ls, v);
        break;
      default:
        return;
    }
  }
}

void luaY_expr(LexState* ls, expdesc* v) {
  subexpr(ls, v, -1);
}

int luaY_explist1(LexState* ls, expdesc* v) {
  int n = 1;
  luaY_expr(ls, v);
  while (testnext(ls, ',')) {
    luaK_exp2nextreg(ls->fs, v);
    luaY_expr(ls, v);
    n++;
  }
  return n;
}

// }======================================================================
