// The team module's script globals.
#include "Source/Script/ScriptCallIn.h"
#include "Source/Team/Team.h"

void VkiTeamModuleRegister() {
  VkiScriptCallInReg(VkeTeamMemberGet, "VkgTeamMemberGet", "gi>g");
  VkiScriptCallInReg(VkeTeamMemberSet, "VkgTeamMemberSet", "ggi");
}
