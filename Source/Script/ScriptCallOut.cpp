// Calls into scripts: every one protected, with arguments and results converted by the letters.
#include "Source/Script/ScriptCallOut.h"

#include <cstring>

#include "Lua/lua.h"
#include "Base/Log.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/World/World.h"

namespace {

// Values are checked against the signature letters before anything touches the script stack, so a
// mismatch calls nothing. The entry function and its arguments are then pushed, ScriptCallOut runs
// them protected, and results are stored through the destinations on status 0. One index into the
// value array runs on from the arguments to the results, so both walks must skip the same
// characters. The current guid and module are switched to the called script for the duration and
// put back afterwards.
bool ArgFits(char letter, char argClass) {
  if (ScriptLetterIsInteger(letter)) return argClass == 'n';
  if (letter == 's' || letter == 'a') return argClass == letter || argClass == '0';
  return argClass == letter;  // 'f' and the compound letters
}

// One value per letter, arguments before the '>' and destinations after it; other characters
// are skipped.
bool ValuesFit(const char* signature, const ScriptOutValRec_* valArr, int valQty) {
  int k = 0;
  bool results = false;
  for (const char* c = signature; *c != 0; ++c) {
    if (*c == '>') results = true;
    if (ScriptLetterValueQty(*c) == 0) continue;
    // Too few values: "f>i" with one value stops here at 'i', before reading past the array.
    if (k == valQty) return false;
    const ScriptOutValRec_& val = valArr[k++];
    if (results ? !ScriptLetterFits(*c, val.destClass) : !ArgFits(*c, val.argClass)) return false;
  }
  // Values left over are a mismatch too.
  return k == valQty;
}

// Counts stack slots rather than letters, since a compound letter spreads over several.
int ArgValueQty(const char* signature) {
  int qty = 0;
  for (const char* c = signature; *c != 0 && *c != '>'; ++c) qty += ScriptLetterValueQty(*c);
  return qty;
}

// Pushes the arguments; returns how many values were pushed and sets *used to the values taken.
int ArgsPush(lua_State* L, const char* signature, const ScriptOutValRec_* valArr, int* used) {
  int pushed = 0;
  for (const char* c = signature; *c != 0 && *c != '>'; ++c) {
    int qty = ScriptLetterValueQty(*c);
    if (qty == 0) continue;
    const ScriptOutValRec_& val = valArr[(*used)++];
    if (ScriptValuePush(L, *c, val.word, val.real) < 0) {
      // The slots must still be filled, or later arguments would shift into this one's parameters.
      for (int k = 0; k < qty; ++k) lua_pushnil(L);  // a null record: its components are nil
    }
    pushed += qty;
  }
  return pushed;
}

// '?' has no case because DestStore handles it; an unknown class gives 0, so nothing is copied.
size_t DestSize(char destClass) {
  switch (destClass) {
    case '1':
      return 1;
    case '2':
      return 2;
    case '4':
      return 4;
    case 'f':
      return sizeof(float);
    case 's':
      return sizeof(const char*);
    case 'a':
      return sizeof(void*);
    case 'c':
      return sizeof(RwRGBA);
    case 'r':
      return sizeof(RwRect);
    case 't':
      return sizeof(VkeClockHmscRec_);
    case 'd':
      return sizeof(VkeClockYmdRec_);
    case 'p':
      return sizeof(RwV2d);
    case 'v':
      return sizeof(RwV3d);
    case 'q':
      return sizeof(VkeQuat_);
    case 'T':
      return sizeof(VkiClockTsRec);
    default:
      return 0;
  }
}

// A destination receives the storage of its letter's value (every member of TypeRec starts at its
// beginning); the letter was checked against the destination's type.
void DestStore(const ScriptOutValRec_& val, const TypeRec& rec) {
  void* dest = reinterpret_cast<void*>(val.word);
  // The converted boolean is an int32_t, wider than a bool, so it is compared with zero instead of
  // copied.
  if (val.destClass == '?') {
    *static_cast<bool*>(dest) = rec.boolean != 0;
  } else {
    std::memcpy(dest, &rec, DestSize(val.destClass));
  }
}

// c starts just after the '>', idx is the first result's stack slot, and used is the first value
// after the arguments.
void ResultsStore(lua_State* L, const char* c, int idx, const ScriptOutValRec_* valArr, int used) {
  int top = lua_gettop(L);
  for (; *c != 0; ++c) {
    int qty = ScriptLetterValueQty(*c);
    if (qty == 0) continue;
    const ScriptOutValRec_& val = valArr[used++];
    ScriptArgRec_ entry;
    // A null destination is skipped, as is a letter needing more slots than resultQty left on the
    // stack.
    if (val.word != 0 && idx + qty - 1 <= top &&
        ScriptValueToEntry(L, idx, *c, SCRIPT_CONVERT_RESULT, &entry)) {
      DestStore(val, entry.rec);
    }
    // Skipped results advance too, keeping later letters aligned with their slots.
    idx += qty;
  }
}

void CallOutTagged(lua_State* L, uint32_t guidScript, int32_t resultQty, const char* signature,
                   const ScriptOutValRec_* valArr) {
  int top = lua_gettop(L);
  char name[SCRIPT_MBR_NAME_SIZE];
  ScriptMbrGlobalName('f', guidScript, "", name);
  lua_pushstring(L, name);
  // A missing entry function gives nil here, and calling it fails as a logged script error.
  lua_gettable(L, LUA_GLOBALSINDEX);
  int used = 0;
  int argQty = ArgsPush(L, signature, valArr, &used);
  if (ScriptCallOut(argQty, resultQty) == 0) {
    const char* results = std::strchr(signature, '>');
    // The call replaces function and arguments with its results: with top 5 the function sat at 6,
    // and so does the first result.
    if (results != nullptr) ResultsStore(L, results + 1, top + 1, valArr, used);
  }
  lua_settop(L, top);
}

}  // namespace

int ScriptCallOut(int32_t argQty, int32_t resultQty) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr) return LUA_ERRRUN;
  int status = lua_pcall(L, argQty, resultQty, 0);
  if (status == 0) return 0;
  const char* message = lua_tostring(L, -1);
  VkLog(VK_LOG_ERROR, "script error in member %04x: %s\n", VkiWorldMbrCurGuidGet(),
        message != nullptr ? message : "(not a string)");
  // Swaps the error message for nils, so the stack has the height a successful call would leave.
  lua_settop(L, -2);
  for (int k = 0; k < resultQty; ++k) lua_pushnil(L);
  return status;
}

void ScriptCallOutRun(uint32_t guidScript, int32_t resultQty, const char* signature,
                      const ScriptOutValRec_* valArr, int valQty) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr || signature == nullptr) return;
  if (resultQty < 0 || !ValuesFit(signature, valArr, valQty)) {
    VkLog(VK_LOG_ERROR, "call into script %04x: values do not fit \"%s\"\n", guidScript, signature);
    return;
  }
  // The extra slot is for the function: two argument values and one result reserve four.
  if (!lua_checkstack(L, ArgValueQty(signature) + resultQty + 1)) return;
  uint32_t savedGuid = VkiWorldMbrCurGuidGet();
  uint32_t savedModule = VkiWorldMbrCurModuleGet();
  // Set before the call because ScriptCallOut logs errors under the current guid.
  VkiWorldMbrCurGuidSet(guidScript);
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_SCRIPT);
  CallOutTagged(L, guidScript, resultQty, signature, valArr);
  VkiWorldMbrCurGuidSet(savedGuid);
  VkiWorldMbrCurModuleSet(savedModule);
}
