// Member identifiers in script global names ("t0000", "f0000_load") and as identifier results.
#include "Lua/lua.h"
#include "Source/Script/ScriptLocal.h"

void ScriptMbrGlobalName(char prefix, uint32_t guid, const char* suffix, char (&name)[SCRIPT_MBR_NAME_SIZE]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  name[0] = prefix;
  // The shifts run 12, 8, 4, 0, so the highest digit comes first: guid 0x12 gives "0012", and bits
  // above the low 16 are dropped.
  for (int k = 0; k < 4; ++k) name[1 + k] = kDigits[(guid >> (12 - 4 * k)) & 0xF];
  size_t used = 5;
  // One byte stays reserved for the terminator, so a suffix longer than 10 characters is cut.
  for (; *suffix != 0 && used + 1 < SCRIPT_MBR_NAME_SIZE; ++suffix) name[used++] = *suffix;
  name[used] = 0;
}

void ScriptGuidPush(lua_State* L, uint32_t guid) {
  char name[SCRIPT_MBR_NAME_SIZE];
  ScriptMbrGlobalName('t', guid, "", name);
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_type(L, -1) == LUA_TTABLE) return;
  // Drops the non-table value, so one value is left either way.
  lua_settop(L, -2);
  lua_pushnumber(L, static_cast<lua_Number>(guid));
}
