// The script module: the one script state, opened with no libraries and replaced on every restart.
#include "Source/Script/Script.h"

#include <cstdio>

#include "Lua/lua.h"
#include "Base/Log.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"

namespace {

lua_State* gScriptState = nullptr;

void TableDump(lua_State* L, int table, const char* what) {
  std::printf("Lua %s table dump start:\n", what);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::printf("%s\n", lua_tostring(L, -2));
    } else {
      std::printf("%s - %s\n", lua_typename(L, lua_type(L, -2)), lua_typename(L, lua_type(L, -1)));
    }
    lua_settop(L, -2);
  }
  std::printf("Lua %s table dump end.\n\n", what);
}

// Closing the state under a running script would pull it from under the interpreter, so a boot or
// quit asked for by an engine function that a script called is refused.
bool ClosingRefused(const char* what) {
  if (!ScriptCallInRunningCheck()) return false;
  VkLog(VK_LOG_ERROR, "%s refused: a script is running\n", what);
  return true;
}

}  // namespace

void VkiScriptModuleBoot() {
  const VkiWorldMbrIoRec_ callbacks = {ScriptCreate, ScriptDestroy};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SCRIPT, &callbacks);
}
void VkiScriptModuleQuit() {}

void VkiScriptShellBoot() {
  if (ClosingRefused("script state boot")) return;
  VkiScriptShellQuit();
  gScriptState = lua_open();
  if (gScriptState == nullptr) VkeShellShutdown();
}

void VkiScriptShellQuit() {
  if (gScriptState == nullptr || ClosingRefused("script state quit")) return;
  lua_close(gScriptState);
  gScriptState = nullptr;
}

lua_State* VkiScriptStateGet() {
  return gScriptState;
}

int32_t VkiScriptMemUsageGet() {
  return gScriptState != nullptr ? lua_getgccount(gScriptState) : 0;
}

void VkiScriptShellShutdownScriptCall(const char* name) {
  if (gScriptState == nullptr || name == nullptr) return;
  int top = lua_gettop(gScriptState);
  lua_pushstring(gScriptState, name);
  lua_gettable(gScriptState, LUA_GLOBALSINDEX);
  ScriptCallOut(0, 0);
  lua_settop(gScriptState, top);
}

void VkeScriptGarbageCollect() {
  if (gScriptState != nullptr) lua_setgcthreshold(gScriptState, 0);
}

void VkeScriptSymbolsDump() {
  if (gScriptState == nullptr) return;
  int top = lua_gettop(gScriptState);
  TableDump(gScriptState, LUA_GLOBALSINDEX, "globals");
  TableDump(gScriptState, LUA_REGISTRYINDEX, "registry");
  lua_settop(gScriptState, top);
}
