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
