// Registration of engine functions as script globals, each behind a typed trampoline.
#pragma once

#include "Source/Script/ScriptCallInThunk.h"

struct lua_State;

// Register `target` as the script global `name` with the signature letters `signature`; nothing is
// registered when a character is not a letter or the letters do not fit the function's C++ types
// (the latter is logged as an error). Without a script state registration does nothing.
void ScriptCallInRegister(const ScriptCallInTarget_& target, const char* name, const char* signature);

// The native closure body shared by every registered global.
int ScriptCallIn(lua_State* L);

// Register fn as the script global `name` with the signature letters `signature`. At most 8 float
// and 8 other parameters (checked at compile time); one result letter at most.
template <typename R, typename... A>
void VkiScriptCallInReg(R (*fn)(A...), const char* name, const char* signature) {
  ScriptCallInRegister(ScriptCallInTargetMake(fn), name, signature);
}

// The same, offered to the game's own code.
template <typename R, typename... A>
void VkeScriptCallInReg(R (*fn)(A...), const char* name, const char* signature) {
  VkiScriptCallInReg(fn, name, signature);
}
