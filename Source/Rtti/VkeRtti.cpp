// The type module's script globals.
#include "Source/Rtti/Rtti.h"
#include "Source/Script/ScriptCallIn.h"

void VkiRttiModuleRegister() {
  VkiScriptCallInReg(VkeRttiGuidGet, "VkgRttiGuidGet", "g>g");
  VkiScriptCallInReg(VkeRttiMbrCk, "VkgRttiMbrCk", "gg>?");
}
