// Script values to engine values, letter by letter (arguments of globals, results of script calls).
#include <cstring>

#include "Lua/lua.h"
#include "Source/Common/Saturate.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/World/World.h"

namespace {

// A number, or a string the core reads as one.
bool NumberGet(lua_State* L, int idx, float* out) {
  if (lua_type(L, idx) != LUA_TNUMBER && !lua_isnumber(L, idx)) return false;
  *out = lua_tonumber(L, idx);
  return true;
}

bool NumbersGet(lua_State* L, int idx, int qty, float* out) {
  for (int k = 0; k < qty; ++k) {
    if (!NumberGet(L, idx + k, &out[k])) return false;
  }
  return true;
}

// Truncated toward zero, saturated at the signed 32-bit range; narrower letters keep the low bits.
int32_t Truncated(float n) {
  return VkSatS32(n);
}
uint8_t LowByte(float n) {
  return static_cast<uint8_t>(Truncated(n));
}

void OtherSet(ScriptArgRec_* entry, ScriptWord value) {
  entry->type = SCRIPT_ARG_OTHER;
  entry->value = value;
}

void IntSet(ScriptArgRec_* entry, int64_t value) {
  OtherSet(entry, static_cast<ScriptWord>(value));
}

bool NumericToEntry(lua_State* L, int idx, char letter, ScriptArgRec_* entry) {
  float n;
  if (!NumberGet(L, idx, &n)) return false;
  TypeRec& rec = entry->rec;
  switch (letter) {
    case 'b':
      IntSet(entry, rec.int8 = static_cast<int8_t>(Truncated(n)));
      break;
    case 'B':
      IntSet(entry, rec.uInt8 = static_cast<uint8_t>(Truncated(n)));
      break;
    case 'w':
      IntSet(entry, rec.int16 = static_cast<int16_t>(Truncated(n)));
      break;
    case 'W':
      IntSet(entry, rec.uInt16 = static_cast<uint16_t>(Truncated(n)));
      break;
    case 'i':
      IntSet(entry, rec.int32 = Truncated(n));
      break;
    default:
      IntSet(entry, rec.uInt32 = VkSatU32(n));
      break;  // 'I'
  }
  return true;
}

bool FloatToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  if (!NumberGet(L, idx, &entry->rec.real)) return false;
  entry->type = SCRIPT_ARG_FLOAT;
  uint32_t bits;
  std::memcpy(&bits, &entry->rec.real, sizeof bits);
  entry->value = bits;
  return true;
}

bool BooleanToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  if (lua_type(L, idx) != LUA_TBOOLEAN) return false;
  IntSet(entry, entry->rec.boolean = lua_toboolean(L, idx) ? 1 : 0);
  return true;
}

// The engine gets the script's own characters; a number becomes a string in its slot first.
bool StringToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  if (!lua_isstring(L, idx)) return false;
  entry->rec.strPtr = lua_tostring(L, idx);
  OtherSet(entry, reinterpret_cast<ScriptWord>(entry->rec.strPtr));
  return true;
}

bool AddrToEntry(lua_State* L, int idx, ScriptConvertMode_ mode, ScriptArgRec_* entry) {
  if (mode == SCRIPT_CONVERT_RESULT && !lua_isuserdata(L, idx)) return false;
  entry->rec.addr = lua_touserdata(L, idx);
  OtherSet(entry, reinterpret_cast<ScriptWord>(entry->rec.addr));
  return true;
}

// {====================================================================== identifiers
bool UnsignedGet(lua_State* L, int idx, uint32_t* out) {
  float n;
  if (!NumberGet(L, idx, &n)) return false;
  *out = VkSatU32(n);
  return true;
}

// Characters 2 to 5 of a name (or of a number's text) by the four-character rule.
bool NameGuidGet(lua_State* L, int idx, uint32_t* out) {
  if (!lua_isstring(L, idx)) return false;
  const char* name = lua_tostring(L, idx);
  *out = VkiWorldObjStrToGuid(name[0] != 0 ? name + 1 : name);
  return true;
}

// Arguments read element 1 (the identifier), results element 2 (the member's name).
bool TableGuidGet(lua_State* L, int idx, ScriptConvertMode_ mode, uint32_t* out) {
  bool isArg = mode == SCRIPT_CONVERT_ARG;
  lua_rawgeti(L, idx, isArg ? 1 : 2);
  bool ok = isArg ? UnsignedGet(L, -1, out) : NameGuidGet(L, -1, out);
  lua_settop(L, -2);
  return ok;
}

// A member's script function carries the identifier in its chunk's source name ("@0012"); a C
// function has no source name.
bool FunctionGuidGet(lua_State* L, int idx, uint32_t* out) {
  lua_Debug ar;
  lua_pushvalue(L, idx);
  if (!lua_getinfo(L, ">S", &ar)) return false;
  if (ar.what == nullptr || std::strcmp(ar.what, "C") == 0 || ar.source == nullptr) return false;
  *out = VkiWorldObjStrToGuid(ar.source[0] != 0 ? ar.source + 1 : ar.source);
  return true;
}

bool GuidToEntry(lua_State* L, int idx, ScriptConvertMode_ mode, ScriptArgRec_* entry) {
  uint32_t guid = 0;
  bool ok;
  switch (lua_type(L, idx)) {
    case LUA_TTABLE:
      ok = TableGuidGet(L, idx, mode, &guid);
      break;
    case LUA_TFUNCTION:
      ok = mode == SCRIPT_CONVERT_ARG && FunctionGuidGet(L, idx, &guid);
      break;
    default:
      ok = UnsignedGet(L, idx, &guid);
      break;
  }
  if (ok) IntSet(entry, entry->rec.guid = guid);
  return ok;
}
// }======================================================================

void CompoundFill(char letter, const float* n, TypeRec* rec) {
  switch (letter) {
    case 'c':
      rec->color = RwRGBA{LowByte(n[0]), LowByte(n[1]), LowByte(n[2]), LowByte(n[3])};
      break;
    case 'r':
      rec->rect = RwRect{Truncated(n[0]), Truncated(n[1]), Truncated(n[2]), Truncated(n[3])};
      break;
    case 't':
      rec->hmsc = VkeClockHmscRec_{LowByte(n[0]), LowByte(n[1]), LowByte(n[2]), LowByte(n[3])};
      break;
    case 'd':
      rec->ymd = VkeClockYmdRec_{static_cast<uint16_t>(Truncated(n[0])), LowByte(n[1]), LowByte(n[2])};
      break;
    case 'p':
      rec->v2d = RwV2d{n[0], n[1]};
      break;
    case 'v':
      rec->v3d = RwV3d{n[0], n[1], n[2]};
      break;
    case 'q':
      rec->quat = VkeQuat_{RwV3d{n[0], n[1], n[2]}, n[3]};
      break;
    default:
      rec->ts = VkiClockTsMake(Truncated(n[0]), VkSatU32(n[1]));
      break;  // 'T'
  }
}

bool CompoundToEntry(lua_State* L, int idx, char letter, ScriptArgRec_* entry) {
  float n[4];
  if (!NumbersGet(L, idx, ScriptLetterValueQty(letter), n)) return false;
  CompoundFill(letter, n, &entry->rec);
  OtherSet(entry, reinterpret_cast<ScriptWord>(&entry->rec));
  return true;
}

}  // namespace

bool ScriptValueToEntry(lua_State* L, int idx, char letter, ScriptConvertMode_ mode, ScriptArgRec_* entry) {
  if (ScriptLetterValueQty(letter) > 1) return CompoundToEntry(L, idx, letter, entry);
  switch (letter) {
    case 'f':
      return FloatToEntry(L, idx, entry);
    case '?':
      return BooleanToEntry(L, idx, entry);
    case 's':
      return StringToEntry(L, idx, entry);
    case 'a':
      return AddrToEntry(L, idx, mode, entry);
    case 'g':
      return GuidToEntry(L, idx, mode, entry);
    default:
      return ScriptLetterIsInteger(letter) && NumericToEntry(L, idx, letter, entry);
  }
}
