// Lexical analyser of the Lua 5.0 compiler: splits source text into tokens, with 5.0's rules for
// long strings (nesting `[[ ]]' pairs), comments, escapes and decimal-only numbers.
#include "Lua/llex.h"

#include <cctype>
#include <climits>

#include "Lua/ldo.h"
#include "Lua/lstring.h"

namespace {

constexpr int MAXSRC = 80;  // room for the chunk name in syntax messages

const char* const token2string[] = {
    "and",      "break", "do",   "else",  "elseif",   "end",      "false", "for",
    "function", "if",    "in",   "local", "nil",      "not",      "or",    "repeat",
    "return",   "then",  "true", "until", "while",    "<name>",   "..",    "...",
    "==",       ">=",    "<=",   "~=",    "<number>", "<string>", "<eof>"};

// The text of the token being read lives in ls->buff; `len' counts its bytes so far.
struct Scanner {
  LexState* ls;
  size_t len = 0;
};

void nextchar(LexState* ls) {
  ls->current = zgetc(ls->z);
}

void save(Scanner& s, int c) {
  Mbuffer* b = s.ls->buff;
  if (s.len + 1 >= luaZ_sizebuffer(b)) {
    size_t newsize = luaZ_sizebuffer(b) < LUA_MINBUFFER ? LUA_MINBUFFER : luaZ_sizebuffer(b) * 2;
    if (newsize > static_cast<size_t>(MAX_INT)) luaX_syntaxerror(s.ls, "lexical element too long");
    luaZ_openspace(s.ls->L, b, newsize);
  }
  luaZ_buffer(b)[s.len++] = static_cast<char>(c);
}

void saveandnext(Scanner& s) {
  save(s, s.ls->current);
  nextchar(s.ls);
}

// Terminates the token text so it can be shown in a message.
const char* tokentext(Scanner& s) {
  save(s, '\0');
  s.len--;
  return luaZ_buffer(s.ls->buff);
}

[[noreturn]] void lexerror(Scanner& s, const char* msg, int token) {
  const char* near = token == TK_EOS ? luaX_token2str(s.ls, TK_EOS) : tokentext(s);
  luaX_errorline(s.ls, msg, near, s.ls->linenumber);
}

void inclinenumber(LexState* ls) {
  nextchar(ls);  // skip the '\n'
  ++ls->linenumber;
  luaX_checklimit(ls, ls->linenumber, MAX_INT, "lines in a chunk");
}

bool isdigitc(int c) {
  return c >= '0' && c <= '9';
}
bool isnamestart(int c) {
  return c != EOZ && (std::isalpha(static_cast<unsigned char>(c)) || c == '_');
}
bool isnamechar(int c) {
  return isnamestart(c) || isdigitc(c);
}
bool isspacec(int c) {
  return c != EOZ && std::isspace(static_cast<unsigned char>(c));
}

void savedigits(Scanner& s) {
  while (isdigitc(s.ls->current)) saveandnext(s);
}

// digits [. digits] [(e|E) [+-] digits]; `dot' when a leading '.' was already consumed.
void readnumeral(Scanner& s, bool dot, SemInfo* seminfo) {
  LexState* ls = s.ls;
  if (dot) save(s, '.');
  savedigits(s);
  if (ls->current == '.') {
    saveandnext(s);
    if (ls->current == '.') {
      saveandnext(s);
      lexerror(s, "ambiguous syntax (decimal point x string concatenation)", TK_NUMBER);
    }
  }
  savedigits(s);
  if (ls->current == 'e' || ls->current == 'E') {
    saveandnext(s);
    if (ls->current == '+' || ls->current == '-') saveandnext(s);
    savedigits(s);
  }
  if (!luaO_str2d(tokentext(s), &seminfo->r)) lexerror(s, "malformed number", TK_NUMBER);
}

void longopen(Scanner& s, int* depth) {
  saveandnext(s);
  if (s.ls->current == '[') {
    (*depth)++;
    saveandnext(s);
  }
}

// A `]' inside a long string; true when it starts the closing `]]' (then consumed).
bool longclose(Scanner& s, int* depth) {
  saveandnext(s);
  if (s.ls->current != ']') return false;
  saveandnext(s);
  if (*depth == 0) return true;
  (*depth)--;
  return false;
}

// Reads `[[ ... ]]' with the first `[' consumed and the second one current. Inner `[[ ]]'
// pairs nest. A comment (seminfo null) keeps only the current line's text.
void readlongstring(Scanner& s, SemInfo* seminfo) {
  LexState* ls = s.ls;
  int depth = 0;
  save(s, '[');
  saveandnext(s);
  if (ls->current == '\n') inclinenumber(ls);
  for (;;) {
    switch (ls->current) {
      case EOZ:
        lexerror(s, seminfo ? "unfinished long string" : "unfinished long comment", TK_EOS);
      case '[':
        longopen(s, &depth);
        break;
      case ']':
        if (!longclose(s, &depth)) break;
        if (seminfo) seminfo->ts = luaS_newlstr(ls->L, tokentext(s) + 2, s.len - 4);
        return;
      case '\n':
        save(s, '\n');
        inclinenumber(ls);
        if (!seminfo) s.len = 0;
        break;
      default:
        saveandnext(s);
    }
  }
}

// Up to three decimal digits after a backslash.
void readdecimalescape(Scanner& s) {
  LexState* ls = s.ls;
  int c = 0;
  int i = 0;
  do {
    c = 10 * c + (ls->current - '0');
    nextchar(ls);
  } while (++i < 3 && isdigitc(ls->current));
  if (c > UCHAR_MAX) lexerror(s, "escape sequence too large", TK_STRING);
  save(s, c);
}

int escapechar(int c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      return -1;
  }
}

// The character after a backslash; any character without a meaning stands for itself.
void readescape(Scanner& s) {
  LexState* ls = s.ls;
  nextchar(ls);
  int c = ls->current;
  if (c == EOZ) return;  // the caller reports the unfinished string
  if (c == '\n') {
    save(s, '\n');
    inclinenumber(ls);
  } else if (escapechar(c) >= 0) {
    save(s, escapechar(c));
    nextchar(ls);
  } else if (isdigitc(c)) {
    readdecimalescape(s);
  } else {
    saveandnext(s);
  }
}

void readstring(Scanner& s, int del, SemInfo* seminfo) {
  LexState* ls = s.ls;
  saveandnext(s);
  while (ls->current != del) {
    if (ls->current == EOZ) lexerror(s, "unfinished string", TK_EOS);
    if (ls->current == '\n') lexerror(s, "unfinished string", TK_STRING);
    if (ls->current == '\\')
      readescape(s);
    else
      saveandnext(s);
  }
  saveandnext(s);
  seminfo->ts = luaS_newlstr(ls->L, tokentext(s) + 1, s.len - 2);
}

int reservedindex(const char* name) {
  for (int i = 0; i < NUM_RESERVED; i++)
    if (std::strcmp(name, token2string[i]) == 0) return i;
  return -1;
}

int readname(Scanner& s, SemInfo* seminfo) {
  do saveandnext(s);
  while (isnamechar(s.ls->current));
  const char* text = tokentext(s);
  int r = reservedindex(text);
  if (r >= 0) return FIRST_RESERVED + r;
  seminfo->ts = luaS_newlstr(s.ls->L, text, s.len);
  return TK_NAME;
}

void skipcomment(Scanner& s) {
  LexState* ls = s.ls;
  nextchar(ls);  // the second '-'
  if (ls->current == '[') {
    nextchar(ls);
    if (ls->current == '[') {
      readlongstring(s, nullptr);
      return;
    }
  }
  while (ls->current != '\n' && ls->current != EOZ) nextchar(ls);
}

// A one-character token c, or the two-character one `two' when '=' follows.
int withequal(LexState* ls, int c, int two) {
  nextchar(ls);
  if (ls->current != '=') return c;
  nextchar(ls);
  return two;
}

int readdots(Scanner& s, SemInfo* seminfo) {
  LexState* ls = s.ls;
  nextchar(ls);
  if (ls->current == '.') {
    nextchar(ls);
    if (ls->current != '.') return TK_CONCAT;
    nextchar(ls);
    return TK_DOTS;
  }
  if (!isdigitc(ls->current)) return '.';
  readnumeral(s, true, seminfo);
  return TK_NUMBER;
}

// One dispatch over the first character of the next token.
int lex(LexState* ls, SemInfo* seminfo) {
  for (;;) {
    Scanner s{ls};
    switch (ls->current) {
      case '\n':
        inclinenumber(ls);
        continue;
      case '-':
        nextchar(ls);
        if (ls->current != '-') return '-';
        skipcomment(s);
        continue;
      case '[':
        nextchar(ls);
        if (ls->current != '[') return '[';
        readlongstring(s, seminfo);
        return TK_STRING;
      case '=':
        return withequal(ls, '=', TK_EQ);
      case '<':
        return withequal(ls, '<', TK_LE);
      case '>':
        return withequal(ls, '>', TK_GE);
      case '~':
        return withequal(ls, '~', TK_NE);
      case '"':
      case '\'':
        readstring(s, ls->current, seminfo);
        return TK_STRING;
      case '.':
        return readdots(s, seminfo);
      case EOZ:
        return TK_EOS;
      default:
        if (isspacec(ls->current)) {
          nextchar(ls);
          continue;
        }
        if (isdigitc(ls->current)) {
          readnumeral(s, false, seminfo);
          return TK_NUMBER;
        }
        if (isnamestart(ls->current)) return readname(s, seminfo);
        int c = ls->current;
        nextchar(ls);
        return c;
    }
  }
}

}  // namespace

const char* luaX_token2str(LexState* ls, int token) {
  if (token < FIRST_RESERVED) return luaO_pushfstring(ls->L, "%c", token);
  return token2string[token - FIRST_RESERVED];
}

void luaX_errorline(LexState* ls, const char* msg, const char* token, int line) {
  char buff[MAXSRC];
  luaO_chunkid(buff, getstr(ls->source), MAXSRC);
  luaO_pushfstring(ls->L, "%s:%d: %s near `%s'", buff, line, msg, token);
  luaD_throw(ls->L, LUA_ERRSYNTAX);
}

void luaX_syntaxerror(LexState* ls, const char* msg) {
  const char* near;
  switch (ls->t.token) {
    case TK_NAME:
      near = getstr(ls->t.seminfo.ts);
      break;
    case TK_STRING:
    case TK_NUMBER:
      near = luaZ_buffer(ls->buff);
      break;
    default:
      near = luaX_token2str(ls, ls->t.token);
      break;
  }
  luaX_errorline(ls, msg, near, ls->linenumber);
}

void luaX_checklimit(LexState* ls, int val, int limit, const char* what) {
  if (val > limit) luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "too many %s (limit=%d)", what, limit));
}

// A first line starting with '#' (an interpreter line) is skipped here, so that it also
// works for text loaded from strings.
void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source) {
  ls->L = L;
  ls->lookahead.token = TK_EOS;
  ls->z = z;
  ls->fs = nullptr;
  ls->linenumber = 1;
  ls->lastline = 1;
  ls->source = source;
  ls->nestlevel = 0;
  nextchar(ls);
  if (ls->current == '#') {
    do nextchar(ls);
    while (ls->current != '\n' && ls->current != EOZ);
  }
}

void luaX_next(LexState* ls) {
  ls->lastline = ls->linenumber;
  if (ls->lookahead.token != TK_EOS) {
    ls->t = ls->lookahead;
    ls->lookahead.token = TK_EOS;
  } else {
    ls->t.token = lex(ls, &ls->t.seminfo);
  }
}

void luaX_lookahead(LexState* ls) {
  ls->lookahead.token = lex(ls, &ls->lookahead.seminfo);
}
