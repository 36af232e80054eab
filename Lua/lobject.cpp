// Generic functions over Lua objects: number text conversions, formatted messages, chunk ids.
#include "Lua/lobject.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Lua/ldo.h"
#include "Lua/lstring.h"
#include "Base/Saturate.h"

const TObject luaO_nilobject = {LUA_TNIL, {nullptr}};

// ceil(log2(x+1))-1 for x >= 1, i.e. the index of the highest set bit; -1 for 0.
int luaO_log2(unsigned int x) {
  int l = -1;
  while (x) {
    x >>= 1;
    l++;
  }
  return l;
}

// Encodes x as a "float byte" eeeeexxx meaning xxx * 2^eeeee, rounding up.
int luaO_int2fb(unsigned int x) {
  int m = 0;
  while (x >= 8) {
    x = (x + 1) >> 1;
    m++;
  }
  return (m << 3) | static_cast<int>(x);
}

// Exponents beyond any table size (a hostile chunk's hint) saturate instead of overflowing.
int luaO_fb2int(int x) {
  int e = x >> 3;
  return e > MAXBITS ? MAX_INT : (x & 7) << e;
}

int luaO_rawequalObj(const TObject* t1, const TObject* t2) {
  if (ttype(t1) != ttype(t2)) return 0;
  switch (ttype(t1)) {
    case LUA_TNIL:
      return 1;
    case LUA_TNUMBER:
      return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN:
      return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA:
      return pvalue(t1) == pvalue(t2);
    default:
      return gcvalue(t1) == gcvalue(t2);
  }
}

namespace {

// Length of a run of decimal digits at s.
size_t digitrun(const char* s) {
  size_t n = 0;
  while (std::isdigit(static_cast<unsigned char>(s[n]))) n++;
  return n;
}

// Length of a decimal number literal at s (sign, digits, fraction, exponent), 0 if none.
size_t decimalprefix(const char* s) {
  size_t i = (*s == '-' || *s == '+') ? 1 : 0;
  size_t whole = digitrun(s + i);
  i += whole;
  size_t frac = 0;
  if (s[i] == '.') {
    frac = digitrun(s + i + 1);
    i += 1 + frac;
  }
  if (whole + frac == 0) return 0;
  if (s[i] == 'e' || s[i] == 'E') {
    size_t j = i + 1;
    if (s[j] == '-' || s[j] == '+') j++;
    size_t ed = digitrun(s + j);
    if (ed == 0) return 0;
    i = j + ed;
  }
  return i;
}

}  // namespace

int luaO_str2d(const char* s, lua_Number* result) {
  while (std::isspace(static_cast<unsigned char>(*s))) s++;
  size_t n = decimalprefix(s);
  if (n == 0) return 0;
  const char* rest = s + n;
  while (std::isspace(static_cast<unsigned char>(*rest))) rest++;
  if (*rest != '\0') return 0;  // invalid trailing characters
  // strtod reads exactly the checked decimal prefix here, so no copy of it is needed.
  *result = static_cast<lua_Number>(std::strtod(s, nullptr));
  return 1;
}

// Integers below 100000 are what "%.5g" prints digit for digit, so they skip printf.
void luaO_num2str(lua_Number n, char* buff) {
  if (n > -100000 && n < 100000 && !(n == 0 && std::signbit(n))) {
    int i = VkSatS32(n);  // in range: exact truncation
    if (static_cast<lua_Number>(i) == n) {
      char digits[8];
      int len = 0;
      unsigned u = static_cast<unsigned>(i < 0 ? -i : i);
      do {
        digits[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
      } while (u != 0);
      char* out = buff;
      if (i < 0) *out++ = '-';
      while (len > 0) *out++ = digits[--len];
      *out = '\0';
      return;
    }
  }
  std::snprintf(buff, LUAI_MAXNUMBER2STR, LUAI_NUMFMT, static_cast<double>(n));
}

namespace {

void appendone(std::string& out, char kind, va_list& argp) {
  switch (kind) {
    case 's': {
      const char* s = va_arg(argp, const char*);
      out += s ? s : "(null)";
      break;
    }
    case 'c':
      out += static_cast<char>(va_arg(argp, int));
      break;
    case 'd':
      out += std::to_string(va_arg(argp, int));
      break;
    case 'f': {
      char buff[LUAI_MAXNUMBER2STR];
      luaO_num2str(static_cast<lua_Number>(va_arg(argp, double)), buff);
      out += buff;
      break;
    }
    case '%':
      out += '%';
      break;
    default:
      out += '%';
      out += kind;
  }
}

}  // namespace

// Only %s, %d, %f, %c and %% are understood, as in 5.0.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  std::string out;
  va_list ap;
  va_copy(ap, argp);
  for (const char* e; (e = std::strchr(fmt, '%')) != nullptr && e[1] != '\0'; fmt = e + 2) {
    out.append(fmt, static_cast<size_t>(e - fmt));
    appendone(out, e[1], ap);
  }
  va_end(ap);
  out += fmt;
  setsvalue2s(L->top, luaS_newlstr(L, out.data(), out.size()));
  incr_top(L);
  return svalue(L->top - 1);
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return msg;
}

namespace {

void copytrunc(char* out, const char* s, size_t bufflen) {
  std::strncpy(out, s, bufflen);
  out[bufflen - 1] = '\0';
}

// "@file": the file name, or its last part after "..." when too long.
void fileid(char* out, const char* file, size_t bufflen) {
  size_t room = bufflen - sizeof(" `...' ");
  size_t l = std::strlen(file);
  std::string s;
  if (l > room) {
    file += l - room;
    s = "...";
  }
  s += file;
  copytrunc(out, s.c_str(), bufflen);
}

// Any other source: [string "first line..."].
void stringid(char* out, const char* source, size_t bufflen) {
  size_t room = bufflen - sizeof("[string \"...\"]");
  size_t total = std::strlen(source);
  size_t len = total < room ? total : room;
  const char* nl = std::strchr(source, '\n');
  if (nl != nullptr && static_cast<size_t>(nl - source) < len) len = static_cast<size_t>(nl - source);
  std::string s = "[string \"";
  s.append(source, len);
  if (len < total) s += "...";
  s += "\"]";
  copytrunc(out, s.c_str(), bufflen);
}

}  // namespace

void luaO_chunkid(char* out, const char* source, int bufflen) {
  size_t n = static_cast<size_t>(bufflen);
  if (*source == '=') {
    copytrunc(out, source + 1, n);
  } else if (*source == '@') {
    fileid(out, source + 1, n);
  } else {
    stringid(out, source, n);
  }
}
