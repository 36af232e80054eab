// The script module's interface: the script state's boot and quit, calls into scripts.
#pragma once

#include "Source/Script/ScriptCallIn.h"

void VkiScriptModuleBoot();
void VkiScriptModuleQuit();
void VkiScriptModuleRegister();

// Open a fresh script state; on failure shutdown is requested.
void VkiScriptShellBoot();
// Close the current script state, if any.
void VkiScriptShellQuit();
// Call the global script function `name` with no arguments and no results.
void VkiScriptShellShutdownScriptCall(const char* name);
// Run a script file from the host.
void VkeScriptFileRun(const char* fileName);
