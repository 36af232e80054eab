// Registered globals: registration under the script owner tag, and the closure body they share.
#include "Source/Script/ScriptCallIn.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "Lua/lua.h"
#include "Base/Log.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/World/World.h"

namespace {

// One argument entry: the converter of its letter and the stack index of its first script value.
struct ArgStepRec_ {
  ScriptArgConv_ conv;
  int32_t idx;
};

// What a registered global's closure points to: the call target with its signature decoded into
// converters, so a call reads one upvalue and dispatches on no letter. Closures hold pointers to
// these records, so they live (and keep their addresses) for the whole run; a registration
// repeated after a script restart reuses its record.
struct CallInRec_ {
  ScriptCallInTarget_ target;
  int32_t argValueQty;
  int32_t stepQty;
  ArgStepRec_ stepArr[SCRIPT_ARG_MAX];
  ScriptPush_ resultPush;  // null without a result letter
};

std::map<std::tuple<ScriptInvoke_, void (*)(), std::string>, CallInRec_> gRecs;

// The letters were checked: one argument letter per parameter, at most one result letter.
CallInRec_ RecDecode(const ScriptCallInTarget_& target, const char* encoded) {
  CallInRec_ rec{target, encoded[0] - 'a', 0, {}, nullptr};
  const char* letters = encoded + 2;
  for (int idx = 0; idx < rec.argValueQty && rec.stepQty < SCRIPT_ARG_MAX;
       idx += ScriptLetterValueQty(letters[idx])) {
    rec.stepArr[rec.stepQty++] = ArgStepRec_{ScriptArgConvGet(letters[idx], SCRIPT_CONVERT_ARG), idx + 1};
  }
  if (encoded[1] != 'a') rec.resultPush = ScriptPushGet(letters[rec.argValueQty]);
  return rec;
}

const CallInRec_* RecIntern(const ScriptCallInTarget_& target, const char* encoded) {
  auto key = std::make_tuple(target.invoke, target.fn, std::string(encoded));
  auto found = gRecs.find(key);
  if (found != gRecs.end()) return &found->second;
  return &gRecs.emplace(std::move(key), RecDecode(target, encoded)).first->second;
}

// Registered functions running now: the script state must outlive each of them. Counted by a
// guard, so an error unwinding through a call leaves the count right.
int gCallInDepth = 0;

struct CallInDepthGuard_ {
  CallInDepthGuard_() { ++gCallInDepth; }
  ~CallInDepthGuard_() { --gCallInDepth; }
};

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
  lua_pushlightuserdata(L, const_cast<CallInRec_*>(RecIntern(target, encoded)));
  lua_pushstring(L, encoded);
  lua_pushcclosure(L, ScriptCallIn, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
}

bool ArgsConvert(lua_State* L, const CallInRec_& rec, ScriptArgRec_* argArr) {
  for (int k = 0; k < rec.stepQty; ++k) {
    if (!rec.stepArr[k].conv(L, rec.stepArr[k].idx, &argArr[k])) return false;
  }
  return true;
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

// The closure's second upvalue, the encoded signature, is what its record was decoded from; the
// call reads only the record. The result is pushed above the arguments, which stay on the stack
// until the closure returns: a string result pointing into an argument is copied while the
// argument still holds it.
int ScriptCallIn(lua_State* L) {
  if (lua_type(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA ||
      lua_type(L, lua_upvalueindex(2)) != LUA_TSTRING)
    return 0;
  const auto* rec = static_cast<const CallInRec_*>(lua_touserdata(L, lua_upvalueindex(1)));
  ScriptArgRec_ argArr[SCRIPT_ARG_MAX];
  if (lua_gettop(L) != rec->argValueQty || !ArgsConvert(L, *rec, argArr)) return 0;
  ScriptWord intRes = 0;
  float floatRes = 0.0f;
  {
    CallInDepthGuard_ running;
    ScriptSysCallIn(argArr, rec->stepQty, &rec->target, &intRes, &floatRes);
  }
  if (rec->resultPush == nullptr) return 0;
  int pushed = rec->resultPush(L, intRes, floatRes);
  return pushed > 0 ? pushed : 0;
}
