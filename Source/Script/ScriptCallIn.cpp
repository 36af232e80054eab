// Registered globals: registration under the script owner tag, and the closure body they share.
#include "Source/Script/ScriptCallIn.h"

#include <map>
#include <utility>

#include "Lua/lua.h"
#include "Source/Common/Log.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/World/World.h"

namespace {

// Closures hold pointers to these records, so they live (and keep their addresses) for the whole
// run; a function registered again after a script restart reuses its record.
std::map<std::pair<ScriptInvoke_, void (*)()>, ScriptCallInTarget_> gTargets;

// Registered functions running now: the script state must outlive each of them. Counted by a
// guard, so an error unwinding through a call leaves the count right.
int gCallInDepth = 0;

struct CallInDepthGuard_ {
  CallInDepthGuard_() { ++gCallInDepth; }
  ~CallInDepthGuard_() { --gCallInDepth; }
};

ScriptCallInTarget_* TargetIntern(const ScriptCallInTarget_& target) {
  return &gTargets.try_emplace({target.invoke, target.fn}, target).first->second;
}

void RegisterTagged(const ScriptCallInTarget_& target, const char* name, const char* signature) {
  char encoded[SCRIPT_SIG_ENCODED_SIZE];
  if (name == nullptr || signature == nullptr) return;
  if (!ScriptSigEncode(signature, encoded)) {
    VkLog(VK_LOG_ERROR, "script global %s not registered: bad signature \"%s\"\n", name, signature);
    return;
  }
  if (!ScriptSigFitsTypes(signature, target.typeClasses)) {
    VkLog(VK_LOG_ERROR, "script global %s not registered: signature \"%s\" does not fit its function\n", name,
          signature);
    return;
  }
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr) return;
  lua_pushstring(L, name);
  lua_pushlightuserdata(L, TargetIntern(target));
  lua_pushstring(L, encoded);
  lua_pushcclosure(L, ScriptCallIn, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
}

// Converts the script's values into one entry per letter; the entry count, or -1 when a value
// does not convert.
int ArgsConvert(lua_State* L, const char* letters, int valueQty, ScriptArgRec_* argArr) {
  int argQty = 0;
  for (int idx = 0; idx < valueQty; ++argQty) {
    char letter = letters[idx];
    if (argQty == SCRIPT_ARG_MAX ||
        !ScriptValueToEntry(L, idx + 1, letter, SCRIPT_CONVERT_ARG, &argArr[argQty])) {
      return -1;
    }
    idx += ScriptLetterValueQty(letter);
  }
  return argQty;
}

// Pushed above the arguments, which stay on the stack until the closure returns: a string result
// pointing into an argument is copied while the argument still holds it.
int ResultsPush(lua_State* L, const char* letters, int valueQty, ScriptWord intRes, float floatRes) {
  int top = lua_gettop(L);
  int pushed = 0;
  for (int idx = 0; idx < valueQty; idx += ScriptLetterValueQty(letters[idx])) {
    int qty = ScriptValuePush(L, letters[idx], intRes, floatRes);
    if (qty <= 0) {
      lua_settop(L, top);
      return 0;
    }
    pushed += qty;
  }
  return pushed;
}

}  // namespace

void ScriptCallInRegister(const ScriptCallInTarget_& target, const char* name, const char* signature) {
  uint32_t savedModule = VkiWorldMbrCurModuleGet();
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_SCRIPT);
  RegisterTagged(target, name, signature);
  VkiWorldMbrCurModuleSet(savedModule);
}

bool ScriptCallInRunningCheck() {
  return gCallInDepth > 0;
}

int ScriptCallIn(lua_State* L) {
  if (lua_type(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA ||
      lua_type(L, lua_upvalueindex(2)) != LUA_TSTRING) {
    return 0;
  }
  const auto* target = static_cast<const ScriptCallInTarget_*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* encoded = lua_tostring(L, lua_upvalueindex(2));
  int argValueQty, resultValueQty;
  if (!ScriptSigEncodedCounts(encoded, lua_strlen(L, lua_upvalueindex(2)), &argValueQty, &resultValueQty) ||
      lua_gettop(L) != argValueQty) {
    return 0;
  }
  ScriptArgRec_ argArr[SCRIPT_ARG_MAX];
  int argQty = ArgsConvert(L, encoded + 2, argValueQty, argArr);
  if (argQty != target->paramQty) return 0;
  ScriptWord intRes = 0;
  float floatRes = 0.0f;
  {
    CallInDepthGuard_ running;
    ScriptSysCallIn(argArr, argQty, target, &intRes, &floatRes);
  }
  return ResultsPush(L, encoded + 2 + argValueQty, resultValueQty, intRes, floatRes);
}
