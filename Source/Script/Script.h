// The script module's interface: the script state's boot and quit, calls into scripts.
#pragma once

#include <cstdint>

#include "Source/Script/ScriptCallIn.h"
#include "Source/Script/ScriptCallOut.h"

struct lua_State;

void VkiScriptModuleBoot();
void VkiScriptModuleQuit();
void VkiScriptModuleRegister();

// Open a fresh script state (closing any previous one); on failure shutdown is requested.
void VkiScriptShellBoot();
// Close the current script state, if any.
void VkiScriptShellQuit();
// The current script state, null before boot, after quit or when its creation failed.
lua_State* VkiScriptStateGet();
// The script state's memory in use in kilobytes; 0 without a state.
int32_t VkiScriptMemUsageGet();
// Call the global script function `name` with no arguments and no results (the quit script); an
// error is logged.
void VkiScriptShellShutdownScriptCall(const char* name);
// A full garbage collection now.
void VkeScriptGarbageCollect();
// Print the globals and the registry (their string keys, else the key's and value's type names).
void VkeScriptSymbolsDump();
// Run a script file from the host, protected: 1 on success, 0 when it is missing, empty, does not
// load or raises an error.
int32_t VkeScriptFileRun(const char* fileName);

// The member hooks: run "f0000_load" / "f0000_unload" once with the member's table (the loader and
// the registry call them), and clear a destroyed member's script globals.
void VkiScriptCallMbrLoad(uint32_t guid);
void VkiScriptCallMbrUnload(uint32_t guid);
void VkiScriptMbrDestroy(uint32_t guid);

// Test hook: observes each of the three member hooks before it acts, so other modules' tests can
// check where in a load or destroy they happen. Null removes it.
enum ScriptObservedCall_ {
  SCRIPT_OBSERVED_LOAD_HOOK,
  SCRIPT_OBSERVED_UNLOAD_HOOK,
  SCRIPT_OBSERVED_MBR_DESTROY
};
using ScriptObserverFn = void (*)(ScriptObservedCall_ call, uint32_t guid);
ScriptObserverFn ScriptObserverSet(ScriptObserverFn fn);
