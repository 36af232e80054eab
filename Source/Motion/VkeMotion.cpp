// The motion module's script globals.
#include "Source/Motion/Motion.h"
#include "Source/Script/ScriptCallIn.h"

// Makes the motion getters callable from scripts, pairing each function with its script name and a
// signature string whose result type follows the ">".
void VkiMotionModuleRegister() {
  VkiScriptCallInReg(VkeMotionDurationGet, "VkgMotionDurationGet", "g>f");
  VkiScriptCallInReg(VkeMotionBlendDurationGet, "VkgMotionBlendDurationGet", "g>f");
  VkiScriptCallInReg(VkeMotionLoopCountGet, "VkgMotionLoopCountGet", "g>i");
  VkiScriptCallInReg(VkeMotionParentNodeGet, "VkgMotionParentNodeGet", "g>i");
  VkiScriptCallInReg(VkeMotionPriorityGet, "VkgMotionPriorityGet", "g>f");
}
