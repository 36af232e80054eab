// The trig module's 18 script globals.
#include "Source/Script/ScriptCallIn.h"
#include "Source/Trig/Trig.h"

// Publishes the trigonometry functions to scripts, each with its script name and a signature whose
// letters follow the C++ parameters, with the result after the > sign. The strings are written by
// hand, so a changed parameter list needs its signature changed here as well.
void VkiTrigModuleRegister() {
  VkiScriptCallInReg(VkeTrigSinDeg, "VkgTrigSinDeg", "f>f");
  VkiScriptCallInReg(VkeTrigCosDeg, "VkgTrigCosDeg", "f>f");
  VkiScriptCallInReg(VkeTrigTanDeg, "VkgTrigTanDeg", "f>f");
  VkiScriptCallInReg(VkeTrigSinRad, "VkgTrigSinRad", "f>f");
  VkiScriptCallInReg(VkeTrigCosRad, "VkgTrigCosRad", "f>f");
  VkiScriptCallInReg(VkeTrigTanRad, "VkgTrigTanRad", "f>f");
  VkiScriptCallInReg(VkeTrigASinDeg, "VkgTrigASinDeg", "f>f");
  VkiScriptCallInReg(VkeTrigASinRad, "VkgTrigASinRad", "f>f");
  VkiScriptCallInReg(VkeTrigACosDeg, "VkgTrigACosDeg", "f>f");
  VkiScriptCallInReg(VkeTrigACosRad, "VkgTrigACosRad", "f>f");
  VkiScriptCallInReg(VkeTrigATanDeg, "VkgTrigATanDeg", "f>f");
  VkiScriptCallInReg(VkeTrigATanRad, "VkgTrigATanRad", "f>f");
  VkiScriptCallInReg(VkeTrigATan2Deg, "VkgTrigATan2Deg", "ff>f");
  VkiScriptCallInReg(VkeTrigATan2Rad, "VkgTrigATan2Rad", "ff>f");
  VkiScriptCallInReg(VkeTrigHyp, "VkgTrigHyp", "ff>f");
  // p goes with an RwV2d pointer and v with an RwV3d pointer, so the two must not be swapped.
  VkiScriptCallInReg(VkeTrig2dRot, "VkgTrig2dRot", "pf>p");
  VkiScriptCallInReg(VkeTrigTriPointToBary, "VkgTrigTriPointToBary", "pppp>v");
  VkiScriptCallInReg(VkeTrigTriBaryToPoint, "VkgTrigTriBaryToPoint", "vppp>p");
}
