// Stand-in compiler for builds without the parser: source text is refused as a syntax error.
#include "Lua/ldo.h"
#include "Lua/lobject.h"
#include "Lua/lparser.h"

Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer*) {
  char name[LUA_IDSIZE];
  luaO_chunkid(name, zname(z), LUA_IDSIZE);
  luaO_pushfstring(L, "%s: parser not built", name);
  luaD_throw(L, LUA_ERRSYNTAX);
}
