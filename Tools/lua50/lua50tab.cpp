// Table functions of the test tool: getn, setn, insert, remove, concat (5.0 sizes) and sort.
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

// {======================================================================
// Quicksort (5.0's: median of three, the pivot parked at u-1, recursion on the smaller half)
// =======================================================================

void set2(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

// Compares the values at stack indices a and b (negative, relative to the top) with the
// caller's function at index 2, or with `<' when there is none.
bool sort_comp(lua_State* L, int a, int b) {
  if (lua_isnil(L, 2)) return lua_lessthan(L, a, b);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);  // -1 for the function
  lua_pushvalue(L, b - 2);  // -2 for the function and a
  lua_call(L, 2, 1);
  bool res = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return res;
}

// Orders a[l], a[(l+u)/2] and a[u]; returns false when nothing is left to partition.
bool order_three(lua_State* L, int l, int u) {
  lua_rawgeti(L, 1, l);
  lua_rawgeti(L, 1, u);
  if (sort_comp(L, -1, -2)) {  // a[u] < a[l]?
    set2(L, l, u);
  } else {
    lua_pop(L, 2);
  }
  if (u - l == 1) return false;
  int i = (l + u) / 2;
  lua_rawgeti(L, 1, i);
  lua_rawgeti(L, 1, l);
  if (sort_comp(L, -2, -1)) {  // a[i] < a[l]?
    set2(L, i, l);
  } else {
    lua_pop(L, 1);
    lua_rawgeti(L, 1, u);
    if (sort_comp(L, -1, -2)) {  // a[u] < a[i]?
      set2(L, i, u);
    } else {
      lua_pop(L, 2);
    }
  }
  return u - l != 2;
}

// Partitions a[l..u] around the median parked at u-1; returns the pivot's final index.
int partition(lua_State* L, int l, int u) {
  int i = (l + u) / 2;
  lua_rawgeti(L, 1, i);  // pivot
  lua_pushvalue(L, -1);
  lua_rawgeti(L, 1, u - 1);
  set2(L, i, u - 1);
  // a[l] <= P == a[u-1] <= a[u]: only l+1 .. u-2 is left
  i = l;
  int j = u - 1;
  for (;;) {
    while (lua_rawgeti(L, 1, ++i), sort_comp(L, -1, -2)) {  // until a[i] >= P
      if (i > u) lua50_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
    }
    while (lua_rawgeti(L, 1, --j), sort_comp(L, -3, -1)) {  // until a[j] <= P
      if (j < l) lua50_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
    }
    if (j < i) {
      lua_pop(L, 3);  // pivot, a[i], a[j]
      break;
    }
    set2(L, i, j);
  }
  lua_rawgeti(L, 1, u - 1);
  lua_rawgeti(L, 1, i);
  set2(L, u - 1, i);  // the pivot goes to i
  return i;
}

void auxsort(lua_State* L, int l, int u) {
  while (l < u) {
    if (!order_three(L, l, u)) break;
    int i = partition(L, l, u);
    int j;
    if (i - l < u - i) {  // recurse on the smaller half, loop on the larger
      j = l;
      i = i - 1;
      l = i + 2;
    } else {
      j = i + 1;
      i = u;
      u = j - 2;
    }
    auxsort(L, j, i);
  }
}

int tsort(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  int n = lua50_getn(L, 1);
  if (!lua_checkstack(L, 40)) lua50_error(L, "stack overflow");
  if (!lua_isnoneornil(L, 2)) lua50_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);  // exactly two arguments
  auxsort(L, 1, n);
  return 0;
}

const lua50_Reg tab_funcs[] = {{"concat", tconcat}, {"getn", tgetn}, {"setn", tsetn},   {"insert", tinsert},
                               {"remove", tremove}, {"sort", tsort}, {nullptr, nullptr}};

}  // namespace

void lua50_opentable(lua_State* L) {
  lua_pushliteral(L, "table");
  lua_newtable(L);
  lua50_register(L, tab_funcs);
  lua_settable(L, LUA_GLOBALSINDEX);
}
