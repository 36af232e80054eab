// Member identifiers handed to scripts: the member's script table when there is one.
#include "Lua/lua.h"
#include "Source/Script/ScriptLocal.h"

namespace {

// "t" and the low 16 bits as four lowercase hexadecimal digits.
void TableNameWrite(uint32_t guid, char* name) {
  static constexpr char kDigits[] = "0123456789abcdef";
  name[0] = 't';
  for (int k = 0; k < 4; ++k) name[1 + k] = kDigits[(guid >> (12 - 4 * k)) & 0xF];
  name[5] = 0;
}

}  // namespace

void ScriptGuidPush(lua_State* L, uint32_t guid) {
  char name[6];
  TableNameWrite(guid, name);
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_type(L, -1) == LUA_TTABLE) return;
  lua_settop(L, -2);
  lua_pushnumber(L, static_cast<lua_Number>(guid));
}
