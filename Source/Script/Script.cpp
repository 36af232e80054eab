// The script module: the script state's lifecycle (the state arrives with the Lua core).
#include "Source/Script/Script.h"

void VkiScriptModuleBoot() {}
void VkiScriptModuleQuit() {}

void VkiScriptShellBoot() {}
void VkiScriptShellQuit() {}
void VkiScriptShellShutdownScriptCall(const char*) {}
void VkeScriptFileRun(const char*) {}
