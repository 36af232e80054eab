// Engine values to script values, letter by letter (results of globals, arguments of script calls).
#include "Lua/lua.h"
#include "Source/Script/ScriptLocal.h"

namespace {

void NumberPush(lua_State* L, double n) {
  lua_pushnumber(L, static_cast<lua_Number>(n));
}

template <typename... V>
int NumbersPush(lua_State* L, V... values) {
  (NumberPush(L, static_cast<double>(values)), ...);
  return static_cast<int>(sizeof...(values));
}

template <typename T>
const T* RecordOf(ScriptWord word) {
  return reinterpret_cast<const T*>(word);
}

// Compound results are read at once through the engine's pointer; a null pointer (a getter of a
// member that is not loaded) gives the script nothing rather than a read through null. -1 also
// stands for a character that is no letter.
int CompoundPush(lua_State* L, char letter, ScriptWord word) {
  if (word == 0) return -1;
  switch (letter) {
    case 'c': {
      const RwRGBA& c = *RecordOf<RwRGBA>(word);
      return NumbersPush(L, c.red, c.green, c.blue, c.alpha);
    }
    case 'r': {
      const RwRect& r = *RecordOf<RwRect>(word);
      return NumbersPush(L, r.x, r.y, r.w, r.h);
    }
    case 't': {
      const VkeClockHmscRec_& t = *RecordOf<VkeClockHmscRec_>(word);
      return NumbersPush(L, t.hour, t.minute, t.second, t.centisecond);
    }
    case 'd': {
      const VkeClockYmdRec_& d = *RecordOf<VkeClockYmdRec_>(word);
      return NumbersPush(L, d.year, d.month, d.day);
    }
    case 'p': {
      const RwV2d& p = *RecordOf<RwV2d>(word);
      return NumbersPush(L, p.x, p.y);
    }
    case 'v': {
      const RwV3d& v = *RecordOf<RwV3d>(word);
      return NumbersPush(L, v.x, v.y, v.z);
    }
    case 'q': {
      const VkeQuat_& q = *RecordOf<VkeQuat_>(word);
      return NumbersPush(L, q.imag.x, q.imag.y, q.imag.z, q.real);
    }
    case 'T': {
      const VkiClockTsRec& ts = *RecordOf<VkiClockTsRec>(word);
      return NumbersPush(L, VkiClockTsHi(ts), VkiClockTsLo(ts));
    }
    default:
      return -1;
  }
}

void StringPush(lua_State* L, const char* s) {
  if (s == nullptr) {
    lua_pushnil(L);
  } else {
    lua_pushstring(L, s);
  }
}

}  // namespace

int ScriptValuePush(lua_State* L, char letter, ScriptWord word, float real) {
  switch (letter) {
    case '?':
      lua_pushboolean(L, static_cast<uint32_t>(word) != 0);
      return 1;
    case 'b':
      NumberPush(L, static_cast<int8_t>(word));
      return 1;
    case 'B':
      NumberPush(L, static_cast<uint8_t>(word));
      return 1;
    case 'w':
      NumberPush(L, static_cast<int16_t>(word));
      return 1;
    case 'W':
      NumberPush(L, static_cast<uint16_t>(word));
      return 1;
    case 'i':
      NumberPush(L, static_cast<int32_t>(word));
      return 1;
    case 'I':
      NumberPush(L, static_cast<uint32_t>(word));
      return 1;
    case 'f':
      lua_pushnumber(L, real);
      return 1;
    case 's':
      StringPush(L, reinterpret_cast<const char*>(word));
      return 1;
    case 'a':
      lua_pushlightuserdata(L, reinterpret_cast<void*>(word));
      return 1;
    case 'g':
      ScriptGuidPush(L, static_cast<uint32_t>(word));
      return 1;
    default:
      return CompoundPush(L, letter, word);
  }
}
