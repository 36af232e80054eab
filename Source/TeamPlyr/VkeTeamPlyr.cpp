// The team player module's script globals.
#include "Source/Script/ScriptCallIn.h"
#include "Source/TeamPlyr/TeamPlyr.h"

void VkiTeamPlyrModuleRegister() {
  VkiScriptCallInReg(VkeTeamPlyrRigSet, "VkgTeamPlyrRigSet", "gg");
}
