// A member's script globals: its load and unload hooks, run once, and their clearing on destroy.
#include <cstdio>
#include <cstring>

#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"

namespace {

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

// Sets the global whose name is on top of the stack to nil, popping the name.
void GlobalClearTop(lua_State* L) {
  lua_pushnil(L);
  lua_settable(L, LUA_GLOBALSINDEX);
}

// Clears the global named by the table's element 2 (a name, or a number's text) and that name
// followed by "Table". The table is at the top of the stack. The names are built on the script
// stack, so a name of any length is handled.
void NamedGlobalsClear(lua_State* L) {
  lua_rawgeti(L, -1, 2);
  if (!lua_isstring(L, -1)) return;
  lua_tostring(L, -1);  // a number becomes its text in place
  lua_pushvalue(L, -1);
  GlobalClearTop(L);
  lua_pushvalue(L, -1);
  lua_pushstring(L, "Table");
  lua_concat(L, 2);
  GlobalClearTop(L);
}

}  // namespace

void ScriptMbrHookRun(uint32_t guid, const char* suffix) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr) return;
  char hook[SCRIPT_MBR_NAME_SIZE], table[SCRIPT_MBR_NAME_SIZE];
  ScriptMbrGlobalName('f', guid, suffix, hook);
  ScriptMbrGlobalName('t', guid, "", table);
  int top = lua_gettop(L);
  // The hook leaves the globals before it runs, so a hook whose run destroys its own member cannot
  // run again inside itself.
  if (GlobalPush(L, hook) == LUA_TFUNCTION && GlobalPush(L, table) == LUA_TTABLE) {
    GlobalClear(L, hook);
    ScriptCallOut(1, 0);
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
