// Engine values to script values, letter by letter (results of globals, arguments of script calls).
#include <array>
#include <cstring>
#include <utility>

#include "Lua/lua.h"
#include "Source/Script/ScriptLocal.h"

namespace {

// The comma fold pushes from left to right, so the first argument ends up deepest and the last on
// top of the stack. The count returned is the number of values pushed.
template <typename... V>
int NumbersPush(lua_State* L, V... values) {
  (lua_pushnumber(L, static_cast<lua_Number>(values)), ...);
  return static_cast<int>(sizeof...(values));
}

// Compound results are read at once through the engine's pointer; a null pointer (a getter of a
// member that is not loaded) gives the script nothing rather than a read through null.
template <char kLetter>
int CompoundPush(lua_State* L, ScriptWord word) {
  // Checked before the first push, so the stack is unchanged when -1 is returned.
  if (word == 0) return -1;
  const void* p = reinterpret_cast<const void*>(word);
  if constexpr (kLetter == 'c') {
    const auto& c = *static_cast<const RwRGBA*>(p);
    return NumbersPush(L, c.red, c.green, c.blue, c.alpha);
  } else if constexpr (kLetter == 'r') {
    const auto& r = *static_cast<const RwRect*>(p);
    return NumbersPush(L, r.x, r.y, r.w, r.h);
  } else if constexpr (kLetter == 't') {
    const auto& t = *static_cast<const VkeClockHmscRec_*>(p);
    return NumbersPush(L, t.hour, t.minute, t.second, t.centisecond);
  } else if constexpr (kLetter == 'd') {
    const auto& d = *static_cast<const VkeClockYmdRec_*>(p);
    return NumbersPush(L, d.year, d.month, d.day);
  } else if constexpr (kLetter == 'p') {
    const auto& v = *static_cast<const RwV2d*>(p);
    return NumbersPush(L, v.x, v.y);
  } else if constexpr (kLetter == 'v') {
    const auto& v = *static_cast<const RwV3d*>(p);
    return NumbersPush(L, v.x, v.y, v.z);
  } else if constexpr (kLetter == 'q') {
    const auto& q = *static_cast<const VkeQuat_*>(p);
    // The real part goes last, matching the order in which the conversion from script values fills
    // a `q`.
    return NumbersPush(L, q.imag.x, q.imag.y, q.imag.z, q.real);
  } else {  // 'T'
    const auto& ts = *static_cast<const VkiClockTsRec*>(p);
    return NumbersPush(L, VkiClockTsHi(ts), VkiClockTsLo(ts));
  }
}

// Null still takes up one stack slot, as nil, so the count of 1 that Push returns holds for `s`
// too.
void StringPush(lua_State* L, const char* s) {
  if (s == nullptr) {
    lua_pushnil(L);
  } else {
    lua_pushstring(L, s);
  }
}

// One pusher per letter, each specialised at compile time.
template <char kLetter>
int Push(lua_State* L, ScriptWord word, float real) {
  // Compound letters are split off first because their word is an address to read through; for the
  // rest the word itself is the value or pointer, and `f` ignores it and uses `real`. The integer
  // casts keep the low bits and set the sign: a word of 0xFF pushes -1 for `b` but 255 for `B`.
  // `?` tests the low 32 bits alone.
  if constexpr (ScriptLetterValueQty(kLetter) > 1)
    return CompoundPush<kLetter>(L, word);
  else if constexpr (kLetter == '?')
    lua_pushboolean(L, static_cast<uint32_t>(word) != 0);
  else if constexpr (kLetter == 'b')
    NumbersPush(L, static_cast<int8_t>(word));
  else if constexpr (kLetter == 'B')
    NumbersPush(L, static_cast<uint8_t>(word));
  else if constexpr (kLetter == 'w')
    NumbersPush(L, static_cast<int16_t>(word));
  else if constexpr (kLetter == 'W')
    NumbersPush(L, static_cast<uint16_t>(word));
  else if constexpr (kLetter == 'i')
    NumbersPush(L, static_cast<int32_t>(word));
  else if constexpr (kLetter == 'I')
    NumbersPush(L, static_cast<uint32_t>(word));
  else if constexpr (kLetter == 'f')
    lua_pushnumber(L, real);
  else if constexpr (kLetter == 's')
    StringPush(L, reinterpret_cast<const char*>(word));
  else if constexpr (kLetter == 'a')
    lua_pushlightuserdata(L, reinterpret_cast<void*>(word));
  else
    ScriptGuidPush(L, static_cast<uint32_t>(word));  // 'g'
  return 1;
}

// Expands in kScriptLetterArr order, so an index from ScriptLetterIndex selects the matching
// pusher. A letter added to that table needs its own branch above, or it falls into the last one:
// `g` for a single value, `T` for a compound.
template <size_t... K>
constexpr std::array<ScriptPush_, SCRIPT_LETTER_QTY> PushArrMake(std::index_sequence<K...>) {
  return {&Push<kScriptLetterArr[K].letter>...};
}

constexpr auto kPushArr = PushArrMake(std::make_index_sequence<SCRIPT_LETTER_QTY>{});

}  // namespace

// The pointer can be kept and called repeatedly, which saves the linear letter search on each
// push.
ScriptPush_ ScriptPushGet(char letter) {
  int k = ScriptLetterIndex(letter);
  return k >= 0 ? kPushArr[k] : nullptr;
}

// A result of -1 does not tell a non-letter from a compound letter with a null pointer; in both
// cases nothing was pushed.
int ScriptValuePush(lua_State* L, char letter, ScriptWord word, float real) {
  ScriptPush_ push = ScriptPushGet(letter);
  return push != nullptr ? push(L, word, real) : -1;
}
