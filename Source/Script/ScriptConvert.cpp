// Script values to engine values, letter by letter (arguments of globals, results of script calls).
#include <array>
#include <cstring>
#include <utility>

#include "Lua/lua.h"
#include "Base/Saturate.h"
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
// NaN, which scripts can make (0/0), gives what the shared helper gives: the most negative value
// for signed conversions (so 0 once narrowed to 8 or 16 bits), 0 for unsigned ones.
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

template <char kLetter>
bool NumericToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  float n;
  if (!NumberGet(L, idx, &n)) return false;
  TypeRec& rec = entry->rec;
  if constexpr (kLetter == 'b')
    IntSet(entry, rec.int8 = static_cast<int8_t>(Truncated(n)));
  else if constexpr (kLetter == 'B')
    IntSet(entry, rec.uInt8 = static_cast<uint8_t>(Truncated(n)));
  else if constexpr (kLetter == 'w')
    IntSet(entry, rec.int16 = static_cast<int16_t>(Truncated(n)));
  else if constexpr (kLetter == 'W')
    IntSet(entry, rec.uInt16 = static_cast<uint16_t>(Truncated(n)));
  else if constexpr (kLetter == 'i')
    IntSet(entry, rec.int32 = Truncated(n));
  else
    IntSet(entry, rec.uInt32 = VkSatU32(n));  // 'I'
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

template <ScriptConvertMode_ kMode>
bool AddrToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  if (kMode == SCRIPT_CONVERT_RESULT && !lua_isuserdata(L, idx)) return false;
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

template <ScriptConvertMode_ kMode>
bool GuidToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  uint32_t guid = 0;
  bool ok;
  switch (lua_type(L, idx)) {
    case LUA_TTABLE:
      ok = TableGuidGet(L, idx, kMode, &guid);
      break;
    case LUA_TFUNCTION:
      ok = kMode == SCRIPT_CONVERT_ARG && FunctionGuidGet(L, idx, &guid);
      break;
    case LUA_TNUMBER:
      ok = UnsignedGet(L, idx, &guid);
      break;
    default:  // a string is no identifier, even one that reads as a number
      ok = false;
      break;
  }
  if (ok) IntSet(entry, entry->rec.guid = guid);
  return ok;
}
// }======================================================================

template <char kLetter>
void CompoundFill(const float* n, TypeRec* rec) {
  if constexpr (kLetter == 'c')
    rec->color = RwRGBA{LowByte(n[0]), LowByte(n[1]), LowByte(n[2]), LowByte(n[3])};
  else if constexpr (kLetter == 'r')
    rec->rect = RwRect{Truncated(n[0]), Truncated(n[1]), Truncated(n[2]), Truncated(n[3])};
  else if constexpr (kLetter == 't')
    rec->hmsc = VkeClockHmscRec_{LowByte(n[0]), LowByte(n[1]), LowByte(n[2]), LowByte(n[3])};
  else if constexpr (kLetter == 'd')
    rec->ymd = VkeClockYmdRec_{static_cast<uint16_t>(Truncated(n[0])), LowByte(n[1]), LowByte(n[2])};
  else if constexpr (kLetter == 'p')
    rec->v2d = RwV2d{n[0], n[1]};
  else if constexpr (kLetter == 'v')
    rec->v3d = RwV3d{n[0], n[1], n[2]};
  else if constexpr (kLetter == 'q')
    rec->quat = VkeQuat_{RwV3d{n[0], n[1], n[2]}, n[3]};
  else
    rec->ts = VkiClockTsMake(Truncated(n[0]), VkSatU32(n[1]));  // 'T'
}

template <char kLetter>
bool CompoundToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  float n[4];
  if (!NumbersGet(L, idx, ScriptLetterValueQty(kLetter), n)) return false;
  CompoundFill<kLetter>(n, &entry->rec);
  OtherSet(entry, reinterpret_cast<ScriptWord>(&entry->rec));
  return true;
}

// One converter per letter and mode, each specialised at compile time.
template <char kLetter, ScriptConvertMode_ kMode>
bool ToEntry(lua_State* L, int idx, ScriptArgRec_* entry) {
  if constexpr (ScriptLetterValueQty(kLetter) > 1)
    return CompoundToEntry<kLetter>(L, idx, entry);
  else if constexpr (kLetter == 'f')
    return FloatToEntry(L, idx, entry);
  else if constexpr (kLetter == '?')
    return BooleanToEntry(L, idx, entry);
  else if constexpr (kLetter == 's')
    return StringToEntry(L, idx, entry);
  else if constexpr (kLetter == 'a')
    return AddrToEntry<kMode>(L, idx, entry);
  else if constexpr (kLetter == 'g')
    return GuidToEntry<kMode>(L, idx, entry);
  else
    return NumericToEntry<kLetter>(L, idx, entry);
}

template <ScriptConvertMode_ kMode, size_t... K>
constexpr std::array<ScriptArgConv_, SCRIPT_LETTER_QTY> ConvArrMake(std::index_sequence<K...>) {
  return {&ToEntry<kScriptLetterArr[K].letter, kMode>...};
}

constexpr auto kArgConvArr = ConvArrMake<SCRIPT_CONVERT_ARG>(std::make_index_sequence<SCRIPT_LETTER_QTY>{});
constexpr auto kResultConvArr =
    ConvArrMake<SCRIPT_CONVERT_RESULT>(std::make_index_sequence<SCRIPT_LETTER_QTY>{});

}  // namespace

ScriptArgConv_ ScriptArgConvGet(char letter, ScriptConvertMode_ mode) {
  int k = ScriptLetterIndex(letter);
  if (k < 0) return nullptr;
  return mode == SCRIPT_CONVERT_ARG ? kArgConvArr[k] : kResultConvArr[k];
}

bool ScriptValueToEntry(lua_State* L, int idx, char letter, ScriptConvertMode_ mode, ScriptArgRec_* entry) {
  ScriptArgConv_ conv = ScriptArgConvGet(letter, mode);
  return conv != nullptr && conv(L, idx, entry);
}
