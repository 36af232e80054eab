// The group module's script globals.
#include "Source/Group/Group.h"
#include "Source/Script/ScriptCallIn.h"

// Offers the group queries to scripts; each answers 0 when the guid names no loaded group or
// package.
void VkiGroupModuleRegister() {
  VkiScriptCallInReg(VkeGroupMbrQtyGet, "VkgGroupMbrQtyGet", "g>i");
  VkiScriptCallInReg(VkeGroupMbrGuidGet, "VkgGroupMbrGuidGet", "gi>g");
  VkiScriptCallInReg(VkeGroupIsPackagerChk, "VkgGroupIsPackagerChk", "g>?");
  VkiScriptCallInReg(VkeGroupModuleIsObjChk, "VkgGroupModuleIsObjChk", "g>?");
}
