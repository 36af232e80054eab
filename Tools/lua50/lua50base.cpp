// Base functions of the test tool: print, tostring, tonumber, type, ipairs, unpack, metatables,
// raw access, error, pcall, xpcall, loadstring and io.write.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/Saturate.h"
#include "Tools/lua50/lua50lib.h"

namespace {

int getmetafield(lua_State* L, int obj, const char* event) {
  if (!lua_getmetatable(L, obj)) return 0;  // no metatable?
  lua_pushstring(L, event);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 2);  // remove metatable and metafield
    return 0;
  }
  lua_remove(L, -2);  // remove only metatable
  return 1;
}

int luaB_print(lua_State* L) {
  int n = lua_gettop(L);  // number of arguments
  lua_getglobal(L, "tostring");
  for (int i = 1; i <= n; i++) {
    lua_pushvalue(L, -1);  // function to be called
    lua_pushvalue(L, i);   // value to print
    lua_call(L, 1, 1);
    const char* s = lua_tostring(L, -1);  // get result
    if (s == nullptr) lua50_error(L, "`tostring' must return a string to `print'");
    if (i > 1) std::fputs("\t", stdout);
    std::fwrite(s, 1, lua_strlen(L, -1), stdout);
    lua_pop(L, 1);  // pop result
  }
  std::fputs("\n", stdout);
  return 0;
}

int luaB_next(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);  // create a 2nd argument if there isn't one
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

int luaB_pairs(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua_pushliteral(L, "next");
  lua_rawget(L, LUA_GLOBALSINDEX);  // return generator,
  lua_pushvalue(L, 1);              // state,
  lua_pushnil(L);                   // and initial value
  return 3;
}

int luaB_assert(lua_State* L) {
  lua50_checkany(L, 1);
  if (!lua_toboolean(L, 1)) lua50_error(L, "%s", lua50_optlstring(L, 2, "assertion failed!", nullptr));
  lua_settop(L, 1);
  return 1;
}

int luaB_tostring(lua_State* L) {
  char buff[64];
  lua50_checkany(L, 1);
  if (getmetafield(L, 1, "__tostring")) {  // is there a metafield?
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
  }
  switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
      lua_pushstring(L, lua_tostring(L, 1));
      return 1;
    case LUA_TSTRING:
      lua_pushvalue(L, 1);
      return 1;
    case LUA_TBOOLEAN:
      lua_pushstring(L, (lua_toboolean(L, 1) ? "true" : "false"));
      return 1;
    case LUA_TNIL:
      lua_pushliteral(L, "nil");
      return 1;
    default:
      std::snprintf(buff, sizeof(buff), "%s: %p", lua_typename(L, lua_type(L, 1)), lua_topointer(L, 1));
      lua_pushstring(L, buff);
      return 1;
  }
}

int luaB_tonumber(lua_State* L) {
  int base = lua50_optint(L, 2, 10);
  if (base == 10) {  // standard conversion
    lua50_checkany(L, 1);
    if (lua_isnumber(L, 1)) {
      lua_pushnumber(L, lua_tonumber(L, 1));
      return 1;
    }
  } else {
    const char* s1 = lua50_checklstring(L, 1, nullptr);
    if (base < 2 || base > 36) lua50_argerror(L, 2, "base out of range");
    char* s2;
    unsigned long n = std::strtoul(s1, &s2, base);
    if (s1 != s2) {                                                // at least one valid digit?
      while (std::isspace(static_cast<unsigned char>(*s2))) s2++;  // skip trailing spaces
      if (*s2 == '\0') {                                           // no invalid trailing characters?
        lua_pushnumber(L, static_cast<lua_Number>(n));
        return 1;
      }
    }
  }
  lua_pushnil(L);  // else not a number
  return 1;
}

int luaB_type(lua_State* L) {
  lua50_checkany(L, 1);
  lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
  return 1;
}

// First call returns itself (the global ipairs), the table and 0; later calls step.
int luaB_ipairs(lua_State* L) {
  lua_Number i = lua_tonumber(L, 2);
  lua50_checktype(L, 1, LUA_TTABLE);
  if (i == 0 && lua_isnone(L, 2)) {  // `for' start?
    lua_getglobal(L, "ipairs");      // return generator,
    lua_pushvalue(L, 1);             // state,
    lua_pushnumber(L, 0);            // and initial value
    return 3;
  }
  i++;  // next value
  lua_pushnumber(L, i);
  lua_rawgeti(L, 1, VkSatS32(i));
  return lua_isnil(L, -1) ? 0 : 2;
}

int luaB_unpack(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  int n = lua50_getn(L, 1);
  if (n < 0 || !lua_checkstack(L, n)) lua50_error(L, "too many results to unpack");
  for (int i = 1; i <= n; i++) lua_rawgeti(L, 1, i);
  return n;
}

int luaB_getmetatable(lua_State* L) {
  lua50_checkany(L, 1);
  if (!lua_getmetatable(L, 1)) {
    lua_pushnil(L);
    return 1;  // no metatable
  }
  getmetafield(L, 1, "__metatable");
  return 1;  // returns either __metatable field (if present) or metatable
}

int luaB_setmetatable(lua_State* L) {
  int t = lua_type(L, 2);
  lua50_checktype(L, 1, LUA_TTABLE);
  if (t != LUA_TNIL && t != LUA_TTABLE) lua50_argerror(L, 2, "nil or table expected");
  if (getmetafield(L, 1, "__metatable")) lua50_error(L, "cannot change a protected metatable");
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

int luaB_rawget(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua50_checkany(L, 2);
  lua_settop(L, 2);
  lua_rawget(L, 1);
  return 1;
}

int luaB_rawset(lua_State* L) {
  lua50_checktype(L, 1, LUA_TTABLE);
  lua50_checkany(L, 2);
  lua50_checkany(L, 3);
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 1;
}

int luaB_error(lua_State* L) {
  int level = lua50_optint(L, 2, 1);
  lua50_checkany(L, 1);
  if (!lua_isstring(L, 1) || level == 0) {
    lua_pushvalue(L, 1);  // propagate error message without changes
  } else {                // add extra information
    lua50_where(L, level);
    lua_pushvalue(L, 1);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

int luaB_pcall(lua_State* L) {
  lua50_checkany(L, 1);
  int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  lua_pushboolean(L, (status == 0));
  lua_insert(L, 1);
  return lua_gettop(L);  // return status + all results
}

int luaB_xpcall(lua_State* L) {
  lua50_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // put error function under function to be called
  int status = lua_pcall(L, 0, LUA_MULTRET, 1);
  lua_pushboolean(L, (status == 0));
  lua_replace(L, 1);
  return lua_gettop(L);  // return status + all results
}

int io_write(lua_State* L) {
  int nargs = lua_gettop(L);
  for (int arg = 1; arg <= nargs; arg++) {
    if (lua_type(L, arg) == LUA_TNUMBER) {
      std::printf(LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, arg)));
    } else {
      size_t l;
      const char* s = lua50_checklstring(L, arg, &l);
      std::fwrite(s, 1, l, stdout);
    }
  }
  lua_pushboolean(L, 1);
  return 1;
}

int luaB_rawequal(lua_State* L) {
  lua50_checkany(L, 1);
  lua50_checkany(L, 2);
  lua_pushboolean(L, lua_rawequal(L, 1, 2));
  return 1;
}

struct StringReader {
  const char* s;
  size_t size;
};

const char* readstring(lua_State*, void* ud, size_t* size) {
  StringReader* r = static_cast<StringReader*>(ud);
  if (r->size == 0) return nullptr;
  *size = r->size;
  r->size = 0;
  return r->s;
}

// Returns the compiled function, or nil and the message; the chunk is named by its own text
// unless a name is given.
int luaB_loadstring(lua_State* L) {
  size_t l;
  const char* s = lua50_checklstring(L, 1, &l);
  const char* chunkname = lua50_optlstring(L, 2, s, nullptr);
  StringReader r{s, l};
  if (lua_load(L, readstring, &r, chunkname) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);  // nil before the message
  return 2;
}

const lua50_Reg base_funcs[] = {{"error", luaB_error},
                                {"getmetatable", luaB_getmetatable},
                                {"setmetatable", luaB_setmetatable},
                                {"ipairs", luaB_ipairs},
                                {"unpack", luaB_unpack},
                                {"rawget", luaB_rawget},
                                {"rawset", luaB_rawset},
                                {"rawequal", luaB_rawequal},
                                {"loadstring", luaB_loadstring},
                                {"pcall", luaB_pcall},
                                {"xpcall", luaB_xpcall},
                                {"tonumber", luaB_tonumber},
                                {"tostring", luaB_tostring},
                                {"type", luaB_type},
                                {"print", luaB_print},
                                {"next", luaB_next},
                                {"pairs", luaB_pairs},
                                {"assert", luaB_assert},
                                {nullptr, nullptr}};

const lua50_Reg io_funcs[] = {{"write", io_write}, {nullptr, nullptr}};

}  // namespace

void lua50_openbase(lua_State* L) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua50_register(L, base_funcs);
  lua_pushliteral(L, "_G");
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_settable(L, -3);
  lua_pushliteral(L, "_VERSION");
  lua_pushliteral(L, LUA_VERSION);
  lua_settable(L, -3);
  lua_pushliteral(L, "io");
  lua_newtable(L);
  lua50_register(L, io_funcs);
  lua_settable(L, -3);
  lua_pop(L, 1);
}

void lua50_openlibs(lua_State* L) {
  lua50_openbase(L);
  lua50_opentable(L);
  lua50_openstring(L);
  lua50_openmath(L);
}
