// The test tool's subset of Lua 5.0's standard libraries (never opened in the engine's state).
#pragma once

#include "Lua/lua.h"

// Opens base (print, tostring, tonumber, type, ipairs, unpack, set/getmetatable, rawget/rawset/
// rawequal, error, pcall, xpcall, loadstring), io.write, the table and string subsets, the math
// table and the global __pow. No coroutine table: the core has no coroutines.
void lua50_openlibs(lua_State* L);

// {======================================================================
// Argument helpers shared by the library files
// =======================================================================

[[noreturn]] void lua50_error(lua_State* L, const char* fmt, ...);
[[noreturn]] void lua50_argerror(lua_State* L, int narg, const char* extramsg);
[[noreturn]] void lua50_typerror(lua_State* L, int narg, const char* tname);
void lua50_checkany(lua_State* L, int narg);
void lua50_checktype(lua_State* L, int narg, int t);
lua_Number lua50_checknumber(lua_State* L, int narg);
lua_Number lua50_optnumber(lua_State* L, int narg, lua_Number def);
int lua50_checkint(lua_State* L, int narg);
int lua50_optint(lua_State* L, int narg, int def);
const char* lua50_checklstring(lua_State* L, int narg, size_t* len);
const char* lua50_optlstring(lua_State* L, int narg, const char* def, size_t* len);
// Pushes "chunk:line:" of the function at the given level (or "" when unknown).
void lua50_where(lua_State* L, int level);
// The 5.0 size of a sequence: field n, else a size set by table.setn, else count up to the first nil.
int lua50_getn(lua_State* L, int t);
void lua50_setn(lua_State* L, int t, int n);
// Registers the functions of a null-terminated list in the table on the top.
struct lua50_Reg {
  const char* name;
  lua_CFunction func;
};
void lua50_register(lua_State* L, const lua50_Reg* l);

void lua50_openbase(lua_State* L);
void lua50_opentable(lua_State* L);
void lua50_openstring(lua_State* L);
void lua50_openmath(lua_State* L);
