// Tag methods: event names and lookup, with the per-table absent-event cache.
#include "Lua/ltm.h"

#include "Lua/lstate.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"

const char* const luaT_typenames[] = {"nil",      "boolean",  "userdata", "number", "string", "table",
                                      "function", "userdata", "thread",   "proto",  "upval"};

void luaT_init(lua_State* L) {
  static const char* const luaT_eventname[] = {"__index", "__newindex", "__gc",  "__mode",   "__eq",
                                               "__add",   "__sub",      "__mul", "__div",    "__pow",
                                               "__unm",   "__lt",       "__le",  "__concat", "__call"};
  for (int i = 0; i < TM_N; i++) {
    G(L)->tmname[i] = luaS_new(L, luaT_eventname[i]);
    luaS_fix(G(L)->tmname[i]);  // never collect these names
  }
}

// Only the first five events are cached as absent (their bits in Table::flags).
const TObject* luaT_gettm(Table* events, TMS event, TString* ename) {
  const TObject* tm = luaH_getstr(events, ename);
  if (ttisnil(tm)) {
    if (event <= TM_EQ) events->flags |= static_cast<lu_byte>(1u << event);
    return nullptr;
  }
  return tm;
}

const TObject* luaT_gettmbyobj(lua_State* L, const TObject* o, TMS event) {
  Table* mt = nullptr;
  if (ttistable(o))
    mt = hvalue(o)->metatable;
  else if (ttisuserdata(o))
    mt = uvalue(o)->metatable;
  if (mt == nullptr) return &luaO_nilobject;
  return luaH_getstr(mt, G(L)->tmname[event]);
}
