// String functions of the test tool: len, sub, rep, upper, byte, char, find, gfind, gsub, format.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Saturate.h"
#include "Tools/lua50/lua50lib.h"
#include "Tools/lua50/lua50match.h"

namespace {

// These are the functions of Lua's global `string` table: each takes its arguments from the Lua
// stack and returns how many results it pushed. Script positions start at 1 and may count back
// from the end, so posrelat converts them before they become C offsets. find, gfind and gsub share
// one scheme: initmatch points a MatchState at the whole subject, and level is set back to 0
// before each lua50_match attempt so that captures of an earlier attempt are not carried over.
// Results built in a std::string are pushed with their length, which keeps embedded zeros.
// lua50_openstring installs the table.
constexpr const char* SPECIALS = "^$*+?.([%-";

// A negative position counts from the end: with len 5, -1 becomes 5 and -5 becomes 1. The result
// is not clamped (-7 becomes -1, and 0 stays 0), so callers check the range themselves.
long posrelat(long pos, size_t len) {
  return (pos >= 0) ? pos : static_cast<long>(len) + pos + 1;
}

int str_len(lua_State* L) {
  size_t l;
  lua50_checklstring(L, 1, &l);
  lua_pushnumber(L, static_cast<lua_Number>(l));
  return 1;
}

// Both ends are inclusive and are clamped to the string: sub("hello", -3, 10) gives start 3 and
// end 5, so 3 bytes, "llo".
int str_sub(lua_State* L) {
  size_t l;
  const char* s = lua50_checklstring(L, 1, &l);
  long start = posrelat(lua50_checkint(L, 2), l);
  long end = posrelat(lua50_optint(L, 3, -1), l);
  if (start < 1) start = 1;
  if (end > static_cast<long>(l)) end = static_cast<long>(l);
  // A start beyond the end, as in sub("hello", 9), is not clamped above; it fails this test and
  // yields the empty string.
  if (start <= end)
    lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
  else
    lua_pushliteral(L, "");
  return 1;
}

int mapchars(lua_State* L, int (*f)(int)) {
  size_t l;
  const char* s = lua50_checklstring(L, 1, &l);
  std::string b(s, l);
  // The C classification functions accept only unsigned char values and EOF, so a byte above 0x7F
  // must not reach f as a negative int.
  for (char& c : b) c = static_cast<char>(f(static_cast<unsigned char>(c)));
  lua_pushlstring(L, b.data(), b.size());
  return 1;
}

int str_upper(lua_State* L) {
  return mapchars(L, [](int c) { return std::toupper(c); });
}
int str_lower(lua_State* L) {
  return mapchars(L, [](int c) { return std::tolower(c); });
}

// A count of zero or less never enters the loop and gives the empty string.
int str_rep(lua_State* L) {
  size_t l;
  const char* s = lua50_checklstring(L, 1, &l);
  int n = lua50_checkint(L, 2);
  std::string b;
  while (n-- > 0) b.append(s, l);
  lua_pushlstring(L, b.data(), b.size());
  return 1;
}

int str_byte(lua_State* L) {
  size_t l;
  const char* s = lua50_checklstring(L, 1, &l);
  long pos = posrelat(lua50_optint(L, 2, 1), l);
  if (pos <= 0 || static_cast<size_t>(pos) > l) return 0;  // index out of range; no answer
  // Going through unsigned char makes bytes from 0x80 up come out as 128 to 255, not as negative
  // numbers.
  lua_pushnumber(L, static_cast<lua_Number>(static_cast<unsigned char>(s[pos - 1])));
  return 1;
}

int str_char(lua_State* L) {
  int n = lua_gettop(L);  // number of arguments
  std::string b;
  for (int i = 1; i <= n; i++) {
    int c = lua50_checkint(L, i);
    // The round trip through unsigned char changes any value outside 0 to 255: 256 becomes 0 and
    // -1 becomes 255, so both are refused.
    if (static_cast<unsigned char>(c) != c) lua50_argerror(L, i, "invalid value");
    b += static_cast<char>(c);
  }
  lua_pushlstring(L, b.data(), b.size());
  return 1;
}

// Compares with memcmp at each offset that leaves room for s2, so zeros inside either string are
// ordinary bytes. With l1 5 and l2 2, offsets 0 to 3 are tried.
const char* lmemfind(const char* s1, size_t l1, const char* s2, size_t l2) {
  if (l2 == 0) return s1;       // empty strings are everywhere
  if (l2 > l1) return nullptr;  // avoids a negative `l1'
  for (size_t i = 0; i + l2 <= l1; i++)
    if (std::memcmp(s1 + i, s2, l2) == 0) return s1 + i;
  return nullptr;
}

// str_find passes the whole subject here even when its search begins later, so the matcher's
// bounds are those of the full string.
void initmatch(MatchState* ms, lua_State* L, const char* s, size_t l) {
  ms->L = L;
  ms->src_init = s;
  ms->src_end = s + l;
  ms->level = 0;
}

int str_find(lua_State* L) {
  size_t l1, l2;
  const char* s = lua50_checklstring(L, 1, &l1);
  const char* p = lua50_checklstring(L, 2, &l2);
  // Turns the 1-based argument into an offset: for length 5, an argument of -2 becomes position 4
  // and offset 3.
  long init = posrelat(lua50_optint(L, 3, 1), l1) - 1;
  // An offset equal to l1 is allowed, so an empty pattern can match just past the last byte:
  // find("abc", "", 4) returns 4 and 3.
  if (init < 0 || static_cast<size_t>(init) > l1) lua50_argerror(L, 3, "out of range");
  // A pattern without special characters matches only itself, so a byte search is enough; a true
  // fourth argument forces that search for any pattern.
  if (lua_toboolean(L, 4) || std::strpbrk(p, SPECIALS) == nullptr) {  // plain search
    const char* s2 = lmemfind(s + init, l1 - static_cast<size_t>(init), p, l2);
    if (s2) {
      lua_pushnumber(L, static_cast<lua_Number>(s2 - s + 1));
      // The end position is inclusive: a 3-byte match at offset 2 is reported as 3 and 5.
      lua_pushnumber(L, static_cast<lua_Number>(s2 - s + static_cast<long>(l2)));
      return 2;
    }
  } else {
    MatchState ms;
    bool anchor = (*p == '^');
    // The anchor is consumed here and not by the matcher; it limits the loop below to one attempt.
    if (anchor) p++;
    const char* s1 = s + init;
    initmatch(&ms, L, s, l1);
    // The loop condition compares before it increments, so an attempt is also made at src_end
    // itself, where only an empty match can succeed. "abc" gets up to four attempts.
    do {
      ms.level = 0;
      const char* res = lua50_match(&ms, s1, p);
      if (res != nullptr) {
        lua_pushnumber(L, static_cast<lua_Number>(s1 - s + 1));  // start
        lua_pushnumber(L, static_cast<lua_Number>(res - s));     // end
        return lua50_pushcaptures(&ms, nullptr, nullptr, false) + 2;
      }
    } while (s1++ < ms.src_end && !anchor);
  }
  lua_pushnil(L);  // not found
  return 1;
}

// The iterator of gfind: upvalues are the subject, the pattern and the current position.
int gfind_aux(lua_State* L) {
  MatchState ms;
  const char* s = lua_tostring(L, lua_upvalueindex(1));
  size_t ls = lua_strlen(L, lua_upvalueindex(1));
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  initmatch(&ms, L, s, ls);
  // The third upvalue is a 0-based offset. Once it lies past src_end the loop does not run, and
  // returning no values ends the script's for loop.
  for (const char* src = s + VkSatS32(lua_tonumber(L, lua_upvalueindex(3))); src <= ms.src_end; src++) {
    ms.level = 0;
    const char* e = lua50_match(&ms, src, p);
    if (e != nullptr) {
      int newstart = static_cast<int>(e - s);
      // Without this step an empty match would be returned forever. On "ab" with "x*" the saved
      // offsets run 1, 2, 3, giving three matches before the iterator stops.
      if (e == src) newstart++;  // empty match? go at least one position
      lua_pushnumber(L, static_cast<lua_Number>(newstart));
      lua_replace(L, lua_upvalueindex(3));
      return lua50_pushcaptures(&ms, src, e, true);
    }
  }
  return 0;  // not found
}

int gfind(lua_State* L) {
  lua50_checklstring(L, 1, nullptr);
  lua50_checklstring(L, 2, nullptr);
  // Extra arguments are dropped so that subject, pattern and the pushed 0 are exactly the three
  // upvalues. The closure also keeps both strings alive between calls.
  lua_settop(L, 2);
  lua_pushnumber(L, 0);
  lua_pushcclosure(L, gfind_aux, 3);
  return 1;
}

// Appends the replacement for the match [s, e) to b. In a replacement string, %0 is the whole
// match, %1 to %9 are captures, and % before another character gives that character: "%1-%%" with
// capture "ab" adds "ab-%".
void add_s(MatchState* ms, std::string& b, const char* s, const char* e) {
  lua_State* L = ms->L;
  if (lua_isstring(L, 3)) {
    const char* news = lua_tostring(L, 3);
    size_t l = lua_strlen(L, 3);
    for (size_t i = 0; i < l; i++) {
      // A lone % at the very end is copied as it is, which also keeps the lookahead inside the
      // string.
      if (news[i] != '%' || i + 1 >= l) {
        b += news[i];
        continue;
      }
      i++;
      if (!std::isdigit(static_cast<unsigned char>(news[i]))) {
        b += news[i];
        continue;
      }
      int level = news[i] - '1';
      if (news[i] == '0') {
        b.append(s, static_cast<size_t>(e - s));
        continue;
      }
      lua50_pushonecapture(ms, level, s, e);
      b.append(lua_tostring(L, -1), lua_strlen(L, -1));
      // Each pushed capture is popped again, so the stack does not grow with the number of
      // substitutions.
      lua_pop(L, 1);
    }
    return;
  }
  // lua_call removes the function it calls, so a copy is pushed and index 3 stays valid for the
  // next match.
  lua_pushvalue(L, 3);  // a function
  int n = lua50_pushcaptures(ms, s, e, true);
  lua_call(L, n, 1);
  if (lua_isstring(L, -1)) b.append(lua_tostring(L, -1), lua_strlen(L, -1));
  lua_pop(L, 1);  // a result that is not a string adds nothing
}

int str_gsub(lua_State* L) {
  size_t srcl;
  const char* src = lua50_checklstring(L, 1, &srcl);
  const char* p = lua50_checklstring(L, 2, nullptr);
  // The default limit cannot cut anything off: even a pattern matching the empty string matches at
  // most once per position, srcl + 1 times.
  int max_s = lua50_optint(L, 4, static_cast<int>(srcl) + 1);
  bool anchor = (*p == '^');
  if (anchor) p++;
  if (!(lua_isstring(L, 3) || lua_isfunction(L, 3))) lua50_argerror(L, 3, "string or function expected");
  MatchState ms;
  initmatch(&ms, L, src, srcl);
  std::string b;
  int n = 0;
  // After an empty match one source byte is copied, so the scan advances on every turn.
  // gsub("abc", "x*", "-") gives "-a-b-c-" and 4.
  while (n < max_s) {
    ms.level = 0;
    const char* e = lua50_match(&ms, src, p);
    if (e) {
      n++;
      add_s(&ms, b, src, e);
    }
    if (e && e > src)  // non empty match?
      src = e;         // skip it
    else if (src < ms.src_end)
      b += *src++;
    else
      break;
    if (anchor) break;
  }
  // Copies what was not scanned, because of the limit or the anchor.
  b.append(src, static_cast<size_t>(ms.src_end - src));
  lua_pushlstring(L, b.data(), b.size());
  lua_pushnumber(L, static_cast<lua_Number>(n));  // number of substitutions
  return 2;
}

// {======================================================================
// format
// =======================================================================

constexpr int MAX_FORMAT = 20;  // enough for "%-099.99f"

void addquoted(lua_State* L, std::string& b, int arg) {
  size_t l;
  const char* s = lua50_checklstring(L, arg, &l);
  b += '"';
  while (l--) {
    switch (*s) {
      case '"':
      case '\\':
      case '\n':
        b += '\\';
        b += *s;
        break;
      case '\0':
        // Three digits are written so that a digit following the zero byte is not read as part of
        // the escape.
        b += "\\000";
        break;
      default:
        b += *s;
    }
    s++;
  }
  b += '"';
}

const char* scanformat(lua_State* L, const char* strfrmt, char* form) {
  const char* p = strfrmt;
  while (std::strchr("-+ #0", *p)) p++;  // skip flags
  if (p - strfrmt >= 5) lua50_error(L, "invalid format (repeated flags)");
  if (std::isdigit(static_cast<unsigned char>(*p))) p++;  // skip width
  if (std::isdigit(static_cast<unsigned char>(*p))) p++;  // (2 digits at most)
  if (*p == '.') {
    p++;
    if (std::isdigit(static_cast<unsigned char>(*p))) p++;  // skip precision
    if (std::isdigit(static_cast<unsigned char>(*p))) p++;  // (2 digits at most)
  }
  // A digit still here is the third of a width or precision, as in "%123d".
  if (std::isdigit(static_cast<unsigned char>(*p)))
    lua50_error(L, "invalid format (width or precision too long)");
  form[0] = '%';
  // The count includes the conversion character: for "5.2f", p is 3 past the start, 4 characters
  // are copied and the terminator lands in form[5]. The longest accepted directive needs 12 bytes,
  // within MAX_FORMAT.
  std::memcpy(form + 1, strfrmt, static_cast<size_t>(p - strfrmt + 1));
  form[p - strfrmt + 2] = 0;
  return p;
}

// Formats one directive; returns false for an unknown conversion.
bool formatone(lua_State* L, std::string& b, const char* form, char conv, int arg) {
  // The longest output is a "%.99f" of the largest double: sign, 309 digits, point and 99
  // decimals, 410 characters.
  char buff[512];
  switch (conv) {
    case 'c':
    case 'd':
    case 'i':
      std::snprintf(buff, sizeof(buff), form, lua50_checkint(L, arg));
      break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      std::snprintf(buff, sizeof(buff), form, VkSatU32(lua50_checknumber(L, arg)));
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
      std::snprintf(buff, sizeof(buff), form, static_cast<double>(lua50_checknumber(L, arg)));
      break;
    case 'q':
      addquoted(L, b, arg);
      return true;
    case 's': {
      size_t l;
      const char* s = lua50_checklstring(L, arg, &l);
      // The width has at most two digits, so it could not pad a string of 100 bytes or more
      // anyway.
      if (!std::strchr(form, '.') && l >= 100) {
        b.append(s, l);  // no precision and string is too long to be formatted: keep it as is
        return true;
      }
      std::snprintf(buff, sizeof(buff), form, s);
      break;
    }
    default:
      return false;
  }
  b += buff;
  return true;
}

int str_format(lua_State* L) {
  int arg = 1;
  size_t sfl;
  const char* strfrmt = lua50_checklstring(L, arg, &sfl);
  const char* strfrmt_end = strfrmt + sfl;
  std::string b;
  while (strfrmt < strfrmt_end) {
    if (*strfrmt != '%') {
      b += *strfrmt++;
    } else if (*++strfrmt == '%') {
      b += *strfrmt++;  // %%
    } else {            // format item
      char form[MAX_FORMAT];
      // Argument 1 is the format itself, so the first directive reads argument 2; "%%" consumes
      // none.
      arg++;
      strfrmt = scanformat(L, strfrmt, form);
      if (!formatone(L, b, form, *strfrmt++, arg)) lua50_error(L, "invalid option in `format'");
    }
  }
  lua_pushlstring(L, b.data(), b.size());
  return 1;
}

// }======================================================================

const lua50_Reg str_funcs[] = {{"len", str_len},     {"sub", str_sub},       {"upper", str_upper},
                               {"lower", str_lower}, {"char", str_char},     {"rep", str_rep},
                               {"byte", str_byte},   {"format", str_format}, {"find", str_find},
                               {"gfind", gfind},     {"gsub", str_gsub},     {nullptr, nullptr}};

}  // namespace

// The key is pushed before the table because lua_settable expects the value on top with its key
// below, and pops both.
void lua50_openstring(lua_State* L) {
  lua_pushliteral(L, "string");
  lua_newtable(L);
  lua50_register(L, str_funcs);
  lua_settable(L, LUA_GLOBALSINDEX);
}
