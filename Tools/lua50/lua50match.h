// Pattern matching of the test tool's string library (5.0 patterns: classes, sets, quantifiers,
// anchors, captures, position captures, %b and back references).
#pragma once

#include <cstddef>

#include "Lua/lua.h"

constexpr int LUA50_MAXCAPTURES = 32;
constexpr int LUA50_CAP_UNFINISHED = -1;
constexpr int LUA50_CAP_POSITION = -2;

struct MatchState {
  const char* src_init;  // init of source string
  const char* src_end;   // end (`\0') of source string
  lua_State* L;
  int level;  // total number of captures (finished or unfinished)
  int depth;  // recursion depth of the matcher
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[LUA50_MAXCAPTURES];
};

// The end of a match of pattern p at s, or NULL. Raises Lua errors for malformed patterns.
const char* lua50_match(MatchState* ms, const char* s, const char* p);
// Pushes capture i (the whole match s..e when there are no captures).
void lua50_pushonecapture(MatchState* ms, int i, const char* s, const char* e);
// Pushes all captures (or the whole match when wholeIfNone); returns their number.
int lua50_pushcaptures(MatchState* ms, const char* s, const char* e, bool wholeIfNone);
