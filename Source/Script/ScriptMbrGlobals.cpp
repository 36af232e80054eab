// A member's script globals: its load and unload hooks, run once, and their clearing on destroy.
#include <cstdio>
#include <cstring>

#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"

namespace {

// A member's name is at most this long, so that name + "Table" fits the name buffer.
constexpr size_t kNameMax = 122;

// Pushes the global `name` and returns its type.
int GlobalPush(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  return lua_type(L, -1);
}

void GlobalClear(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_pushnil(L);
  lua_settable(L, LUA_GLOBALSINDEX);
}

// Clears the global named by the table's element 2 (a name, or a number's text) and that name
// followed by "Table". The table is at the top of the stack.
void NamedGlobalsClear(lua_State* L) {
  lua_rawgeti(L, -1, 2);
  if (!lua_isstring(L, -1)) return;
  const char* name = lua_tostring(L, -1);
  if (std::strlen(name) > kNameMax) return;
  char tableName[kNameMax + sizeof "Table"];
  std::snprintf(tableName, sizeof tableName, "%sTable", name);
  GlobalClear(L, name);
  GlobalClear(L, tableName);
}

}  // namespace

void ScriptMbrHookRun(uint32_t guid, const char* suffix) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr) return;
  char hook[SCRIPT_MBR_NAME_SIZE], table[SCRIPT_MBR_NAME_SIZE];
  ScriptMbrGlobalName('f', guid, suffix, hook);
  ScriptMbrGlobalName('t', guid, "", table);
  int top = lua_gettop(L);
  if (GlobalPush(L, hook) == LUA_TFUNCTION && GlobalPush(L, table) == LUA_TTABLE) {
    ScriptCallOut(1, 0);
    GlobalClear(L, hook);
  }
  lua_settop(L, top);
}

void ScriptMbrGlobalsClear(uint32_t guid) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr) return;
  char table[SCRIPT_MBR_NAME_SIZE], entry[SCRIPT_MBR_NAME_SIZE];
  ScriptMbrGlobalName('t', guid, "", table);
  ScriptMbrGlobalName('f', guid, "", entry);
  int top = lua_gettop(L);
  if (GlobalPush(L, table) == LUA_TTABLE) {
    NamedGlobalsClear(L);
    GlobalClear(L, table);
  }
  lua_settop(L, top);
  if (GlobalPush(L, entry) == LUA_TFUNCTION) GlobalClear(L, entry);
  lua_settop(L, top);
}
