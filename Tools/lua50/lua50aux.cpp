// Argument checking and sequence-size helpers for the test tool's libraries.
#include <cstdarg>
#include <cstring>

#include "Base/Saturate.h"
#include "Tools/lua50/lua50lib.h"

// Checks the arguments of C functions called from Lua, raises errors that carry a source position,
// and keeps sequence sizes. Failed checks funnel through lua50_argerror into lua50_error, which
// puts this position text before the message and never returns, so callers need no failure path.
// lua50_getn and lua50_setn share a table of sizes in the registry and leave the stack as they
// found it.
void lua50_where(lua_State* L, int level) {
  lua_Debug ar;
  if (lua_getstack(L, level, &ar)) {  // check function at level
    lua_getinfo(L, "Sl", &ar);
    if (ar.currentline > 0) {  // is there info?
      lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
      return;
    }
  }
  lua_pushliteral(L, "");  // else, no information available...
}

void lua50_error(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  lua50_where(L, 1);
  lua_pushvfstring(L, fmt, argp);
  va_end(argp);
  // lua50_where pushes exactly one string, even when it knows no position, so two values are there
  // to join.
  lua_concat(L, 2);
  lua_error(L);
  __builtin_unreachable();
}

void lua50_argerror(lua_State* L, int narg, const char* extramsg) {
  lua_Debug ar;
  // Level 0 is the running C function itself; its name comes from how it was called, and may be
  // missing.
  lua_getstack(L, 0, &ar);
  lua_getinfo(L, "n", &ar);
  if (ar.name == nullptr) ar.name = "?";
  lua50_error(L, "bad argument #%d to `%s' (%s)", narg, ar.name, extramsg);
}

void lua50_typerror(lua_State* L, int narg, const char* tname) {
  const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
  lua50_argerror(L, narg, msg);
}

void lua50_checkany(lua_State* L, int narg) {
  // An explicit nil passes; only an argument that was not given fails.
  if (lua_type(L, narg) == LUA_TNONE) lua50_argerror(L, narg, "value expected");
}

void lua50_checktype(lua_State* L, int narg, int t) {
  if (lua_type(L, narg) != t) lua50_typerror(L, narg, lua_typename(L, t));
}

lua_Number lua50_checknumber(lua_State* L, int narg) {
  lua_Number d = lua_tonumber(L, narg);
  // lua_tonumber returns 0 for what it can't convert, so only a zero needs the second test; a real
  // 0 or the string "0" passes it.
  if (d == 0 && !lua_isnumber(L, narg)) lua50_typerror(L, narg, "number");
  return d;
}

lua_Number lua50_optnumber(lua_State* L, int narg, lua_Number def) {
  return lua_isnoneornil(L, narg) ? def : lua50_checknumber(L, narg);
}

int lua50_checkint(lua_State* L, int narg) {
  return VkSatS32(lua50_checknumber(L, narg));
}

int lua50_optint(lua_State* L, int narg, int def) {
  return lua_isnoneornil(L, narg) ? def : lua50_checkint(L, narg);
}

const char* lua50_checklstring(lua_State* L, int narg, size_t* len) {
  const char* s = lua_tostring(L, narg);
  if (!s) lua50_typerror(L, narg, "string");
  // The length is read after lua_tostring, which turns a number in that slot into a string.
  if (len) *len = lua_strlen(L, narg);
  return s;
}

const char* lua50_optlstring(lua_State* L, int narg, const char* def, size_t* len) {
  if (lua_isnoneornil(L, narg)) {
    if (len) *len = def ? std::strlen(def) : 0;
    return def;
  }
  return lua50_checklstring(L, narg, len);
}

namespace {

// The registry's weak-keyed table of sizes set by table.setn.
void pushsizes(lua_State* L) {
  lua_pushliteral(L, "lua50.sizes");
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_newtable(L);  // its metatable
  lua_pushliteral(L, "__mode");
  // Weak keys let a table be collected although its size is recorded here.
  lua_pushliteral(L, "k");
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushliteral(L, "lua50.sizes");
  // The registry gets a second reference, so the table itself stays on top, as on the early
  // return.
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Fixes a top-relative index before pushes shift it: with 5 values on the stack, -1 becomes 5.
// Pseudo-indices stay as they are.
int absindex(lua_State* L, int i) {
  return (i > 0 || i <= LUA_REGISTRYINDEX) ? i : lua_gettop(L) + i + 1;
}

}  // namespace

int lua50_getn(lua_State* L, int t) {
  t = absindex(L, t);
  lua_pushliteral(L, "n");  // try t.n
  lua_rawget(L, t);
  if (lua_isnumber(L, -1)) {
    int n = VkSatS32(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  }
  lua_pop(L, 1);
  pushsizes(L);  // else try sizes[t]
  lua_pushvalue(L, t);
  lua_rawget(L, -2);
  if (lua_isnumber(L, -1)) {
    int n = VkSatS32(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return n;
  }
  lua_pop(L, 2);
  int n = 0;  // else count up to the first nil
  // For {10, 20, nil, 40} the third probe finds nil and the result is 2.
  for (;; n++) {
    lua_rawgeti(L, t, n + 1);
    bool end = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (end) return n;
  }
}

void lua50_setn(lua_State* L, int t, int n) {
  t = absindex(L, t);
  lua_pushliteral(L, "n");
  lua_rawget(L, t);
  bool hasn = lua_isnumber(L, -1) != 0;
  lua_pop(L, 1);
  // A numeric n field is what lua50_getn reads first, so it must be updated; a size in the side
  // table would stay hidden behind it.
  if (hasn) {  // use it
    lua_pushliteral(L, "n");
    lua_pushnumber(L, static_cast<lua_Number>(n));
    lua_rawset(L, t);
    return;
  }
  pushsizes(L);
  lua_pushvalue(L, t);
  lua_pushnumber(L, static_cast<lua_Number>(n));
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void lua50_register(lua_State* L, const lua50_Reg* l) {
  for (; l->name; l++) {
    lua_pushstring(L, l->name);
    lua_pushcfunction(L, l->func);
    // The name and function lie above the target table, which puts it at -3; the store pops both,
    // ready for the next entry.
    lua_settable(L, -3);
  }
}
