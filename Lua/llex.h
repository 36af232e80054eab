// Lexical analyser of the Lua 5.0 compiler: tokens, the lexer state and syntax-error reporting.
#pragma once

#include "Lua/lobject.h"
#include "Lua/lzio.h"

constexpr int FIRST_RESERVED = 257;

// Token codes above the single-character ones. The reserved words come first and in
// alphabetical order, so a reserved word's code is FIRST_RESERVED + its index in that list.
enum RESERVED {
  TK_AND = FIRST_RESERVED,
  TK_BREAK,
  TK_DO,
  TK_ELSE,
  TK_ELSEIF,
  TK_END,
  TK_FALSE,
  TK_FOR,
  TK_FUNCTION,
  TK_IF,
  TK_IN,
  TK_LOCAL,
  TK_NIL,
  TK_NOT,
  TK_OR,
  TK_REPEAT,
  TK_RETURN,
  TK_THEN,
  TK_TRUE,
  TK_UNTIL,
  TK_WHILE,
  // other multi-character symbols and token classes
  TK_NAME,
  TK_CONCAT,
  TK_DOTS,
  TK_EQ,
  TK_GE,
  TK_LE,
  TK_NE,
  TK_NUMBER,
  TK_STRING,
  TK_EOS
};

constexpr int NUM_RESERVED = TK_WHILE - FIRST_RESERVED + 1;

union SemInfo {
  lua_Number r;
  TString* ts;
};

struct Token {
  int token;
  SemInfo seminfo;
};

struct FuncState;

struct LexState {
  int current;      // current character (as an int, EOZ at the end)
  int linenumber;   // line of the current character
  int lastline;     // line of the last token consumed
  Token t;          // current token
  Token lookahead;  // look-ahead token (TK_EOS when none)
  FuncState* fs;    // function being compiled
  lua_State* L;
  ZIO* z;           // input stream
  Mbuffer* buff;    // buffer for the text of names, numbers and strings
  TString* source;  // chunk name
  int nestlevel;    // syntactic nesting depth
};

void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source);
// Reads the next token into ls->t (taking the look-ahead token if there is one).
void luaX_next(LexState* ls);
void luaX_lookahead(LexState* ls);
// Raises a syntax error "chunk:line: msg near `token'" at the current token.
[[noreturn]] void luaX_syntaxerror(LexState* ls, const char* msg);
// Same, naming `token' and `line' explicitly.
[[noreturn]] void luaX_errorline(LexState* ls, const char* msg, const char* token, int line);
// Raises "too many <what> (limit=<limit>)" when val exceeds limit.
void luaX_checklimit(LexState* ls, int val, int limit, const char* what);
const char* luaX_token2str(LexState* ls, int token);
