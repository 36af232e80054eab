// Test helpers for the compiler: loading text, dumping, and rendering prototypes the way the
// fixture listings show them (Python-style number and string literals).
#include "Tests/Lua/Compiler/LuaCompileHelpers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Lua/lopcodes.h"
#include "Lua/lstate.h"

namespace luacomp {

namespace {

// Passes program text to the Lua compiler and turns the results into strings that tests can
// compare. After load, the functions topproto, topmessage and dump look at the top of the stack,
// so they must run before anything else is pushed. render walks a prototype and its nested ones
// recursively and writes each in a fixed order, with the code last.
struct Reader {
  const std::string* text;
  bool done;
};

// lua_load keeps asking for pieces until it gets null or size 0. The whole text goes out on the
// first call, and the next one ends the input.
const char* readall(lua_State*, void* ud, size_t* size) {
  Reader* r = static_cast<Reader*>(ud);
  if (r->done) {
    *size = 0;
    return nullptr;
  }
  r->done = true;
  *size = r->text->size();
  return r->text->data();
}

// lua_dump delivers the chunk in pieces; appending by size keeps the zero bytes inside them.
int writeall(lua_State*, const void* p, size_t size, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
  return 0;
}

// The shortest decimal that reads back as the same double, with ".0" on whole numbers.
std::string pynumber(double x) {
  char buff[64];
  // Whole numbers take the fixed form, so 3 gives 3.0. From 1e16 on, the loop below writes them
  // instead.
  if (x == std::floor(x) && std::fabs(x) < 1e16) {
    std::snprintf(buff, sizeof buff, "%.1f", x);
    return buff;
  }
  // Seventeen significant digits identify any finite double, so the loop finds an exact text by
  // then; 0.5 already matches at precision 1.
  for (int prec = 1; prec <= 17; prec++) {
    std::snprintf(buff, sizeof buff, "%.*g", prec, x);
    if (std::strtod(buff, nullptr) == x) break;
  }
  return buff;
}

// A constant that is neither a number nor a string is written as 'nil', quotes included.
std::string constant(const TObject* o) {
  if (ttisnumber(o)) return pynumber(static_cast<double>(nvalue(o)));
  if (ttisstring(o)) return "'" + std::string(svalue(o), tsvalue(o)->len) + "'";
  return "'nil'";
}

void renderinstruction(std::ostringstream& out, Instruction i) {
  OpCode o = GET_OPCODE(i);
  char buff[64];
  std::snprintf(buff, sizeof buff, "%08X %-9s ", i, luaP_opnames[o]);
  out << buff;
  switch (getOpMode(o)) {
    case iABC:
      out << GETARG_A(i) << ' ' << GETARG_B(i) << ' ' << GETARG_C(i);
      break;
    case iABx:
      out << GETARG_A(i) << ' ' << GETARG_Bx(i);
      break;
    case iAsBx:
      out << GETARG_A(i) << ' ' << GETARG_sBx(i);
      break;
  }
}

template <typename F>
void renderlist(std::ostringstream& out, const std::string& pad, const char* name, int n, F item) {
  out << pad << ' ' << name << '[' << n << "]=[";
  for (int i = 0; i < n; i++) out << (i ? ", " : "") << item(i);
  out << "]\n";
}

void renderproto(std::ostringstream& out, const Proto* f, int indent) {
  std::string pad(static_cast<size_t>(indent), ' ');
  out << pad << "function line=" << f->lineDefined << " nups=" << int(f->nups)
      << " numparams=" << int(f->numparams) << " is_vararg=" << int(f->is_vararg)
      << " maxstack=" << int(f->maxstacksize) << '\n';
  renderlist(out, pad, "lineinfo", f->sizelineinfo, [&](int i) { return std::to_string(f->lineinfo[i]); });
  renderlist(out, pad, "locvars", f->sizelocvars, [&](int i) {
    const LocVar& v = f->locvars[i];
    return "('" + std::string(getstr(v.varname)) + "', " + std::to_string(v.startpc) + ", " +
           std::to_string(v.endpc) + ")";
  });
  renderlist(out, pad, "upvalues", f->sizeupvalues,
             [&](int i) { return "'" + std::string(getstr(f->upvalues[i])) + "'"; });
  renderlist(out, pad, "constants", f->sizek, [&](int i) { return constant(&f->k[i]); });
  out << pad << " protos[" << f->sizep << "]\n";
  // Nested functions come before this function's own code, indented two more spaces per level.
  for (int i = 0; i < f->sizep; i++) renderproto(out, f->p[i], indent + 2);
  out << pad << " code[" << f->sizecode << "]:\n";
  for (int pc = 0; pc < f->sizecode; pc++) {
    char buff[32];
    std::snprintf(buff, sizeof buff, "  [%2d] ", pc);
    out << pad << buff;
    renderinstruction(out, f->code[pc]);
    out << '\n';
  }
}

}  // namespace

int load(lua_State* L, const std::string& text, const char* chunkname) {
  Reader r{&text, false};
  return lua_load(L, readall, &r, chunkname);
}

const Proto* topproto(lua_State* L) {
  // L->top is one past the last value. The value below it must be a Lua function, so call this
  // only after a successful load.
  return cl_l(clvalue(L->top - 1))->p;
}

std::string topmessage(lua_State* L) {
  // lua_tostring returns null for a value that is neither a string nor a number, and a std::string
  // cannot be built from null.
  const char* s = lua_tostring(L, -1);
  return s ? s : "(no message)";
}

std::string dump(lua_State* L) {
  std::string out;
  lua_dump(L, writeall, &out);
  return out;
}

std::string render(const Proto* f) {
  std::ostringstream out;
  renderproto(out, f, 0);
  return out.str();
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace luacomp
