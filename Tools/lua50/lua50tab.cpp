// Table functions of the test tool: getn, setn, insert, remove, concat (5.0 sizes).
#include <string>

#include "Tools/lua50/lua50lib.h"

namespace {

int tgetn(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua_pushnumber(L, static_cast<lua_Number>(lua50_getn(L, 1)));
  return 1;
}

int tsetn(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua50_setn(L, 1, lua50_checkint(L, 2));
  return 0;
}

int tinsert(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  int v = lua_gettop(L);  // number of arguments
  int n = lua50_getn(L, 1) + 1;
  int pos;       // where to insert new element
  if (v == 2) {  // called with only 2 arguments
    pos = n;     // insert new element at the end
  } else {
    pos = lua50_checkint(L, 2);  // 2nd argument is the position
    if (pos > n) n = pos;        // `grow' array if necessary
    v = 3;                       // function may be called with more than 3 args
  }
  lua50_setn(L, 1, n);  // new size
  while (--n >= pos) {  // move up elements
    lua_rawgeti(L, 1, n);
    lua_rawseti(L, 1, n + 1);  // t[n+1] = t[n]
  }
  lua_pushvalue(L, v);
  lua_rawseti(L, 1, pos);  // t[pos] = v
  return 0;
}

int tremove(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  int n = lua50_getn(L, 1);
  int pos = lua50_optint(L, 2, n);
  if (n <= 0) return 0;     // table is `empty'
  lua50_setn(L, 1, n - 1);  // t.n = n-1
  lua_rawgeti(L, 1, pos);   // result = t[pos]
  for (; pos < n; pos++) {
    lua_rawgeti(L, 1, pos + 1);
    lua_rawseti(L, 1, pos);  // t[pos] = t[pos+1]
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, n);  // t[n] = nil
  return 1;
}

int tconcat(lua_State* L) {
  size_t lsep;
  const char* sep = lua50_optlstring(L, 2, "", &lsep);
  lua50_checktype(L, 1, LUA_TTABLE);
  int i = lua50_optint(L, 3, 1);
  int last = lua_isnoneornil(L, 4) ? lua50_getn(L, 1) : lua50_checkint(L, 4);
  std::string b;
  for (; i <= last; i++) {
    lua_rawgeti(L, 1, i);
    if (!lua_isstring(L, -1)) lua50_argerror(L, 1, "table contains non-strings");
    b.append(lua_tostring(L, -1), lua_strlen(L, -1));
    lua_pop(L, 1);
    if (i != last) b.append(sep, lsep);
  }
  lua_pushlstring(L, b.data(), b.size());
  return 1;
}

const lua50_Reg tab_funcs[] = {{"concat", tconcat}, {"getn", tgetn},     {"setn", tsetn},
                               {"insert", tinsert}, {"remove", tremove}, {nullptr, nullptr}};

}  // namespace

void lua50_opentable(lua_State* L) {
  lua_pushliteral(L, "table");
  lua_newtable(L);
  lua50_register(L, tab_funcs);
  lua_settable(L, LUA_GLOBALSINDEX);
}
