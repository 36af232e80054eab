// The script module's script globals.
#include "Source/Script/Script.h"

void VkiScriptModuleRegister() {
  VkiScriptCallInReg(VkeScriptGarbageCollect, "VkgScriptGarbageCollect", "");
  VkiScriptCallInReg(VkeScriptSymbolsDump, "VkgScriptSymbolsDump", "");
}
