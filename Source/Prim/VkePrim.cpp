// The debug-primitive module's script globals.
#include "Source/Prim/Prim.h"
#include "Source/Script/ScriptCallIn.h"

// Publishes six of the module's draws to scripts; each signature has one letter per argument, in
// order: v for RwV3d, p for RwV2d, r for RwRect, c for RwRGBA.
void VkiPrimModuleRegister() {
  VkiScriptCallInReg(VkePrimTriRender, "VkgPrimTriRender", "vvvc");
  VkiScriptCallInReg(VkePrimAabbRender, "VkgPrimAabbRender", "vvc");
  VkiScriptCallInReg(VkePrimSphereRender, "VkgPrimSphereRender", "vvc");
  VkiScriptCallInReg(VkePrimLineSeg3dRender, "VkgPrimLineSeg3dRender", "vvc");
  VkiScriptCallInReg(VkePrimLineSeg2dRender, "VkgPrimLineSeg2dRender", "ppc");
  VkiScriptCallInReg(VkePrimRectRender, "VkgPrimRectRender", "rc");
}
