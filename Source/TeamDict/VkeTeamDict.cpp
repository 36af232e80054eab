// The team dictionary module's script globals.
#include "Source/Script/ScriptCallIn.h"
#include "Source/TeamDict/TeamDict.h"

void VkiTeamDictModuleRegister() {
  VkiScriptCallInReg(VkeTeamDictCurrentGet, "VkgTeamDictCurrentGet", ">g");
  VkiScriptCallInReg(VkeTeamDictCurrentSet, "VkgTeamDictCurrentSet", "g");
}
