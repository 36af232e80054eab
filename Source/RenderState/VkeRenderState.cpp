// The render-state module's script globals.
#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallIn.h"

// Publishes the five render-state calls as script globals; each signature string has to stay in
// step with its function's parameters and result.
void VkiRenderStateModuleRegister() {
  VkiScriptCallInReg(VkeRenderStateCurrGet, "VkgRenderStateCurrGet", "i>I");
  VkiScriptCallInReg(VkeRenderStateCurrSet, "VkgRenderStateCurrSet", "iI");
  VkiScriptCallInReg(VkeRenderStateSet, "VkgRenderStateSet", "g");
  VkiScriptCallInReg(VkeRenderStateValueGet, "VkgRenderStateValueGet", "gi>I");
  VkiScriptCallInReg(VkeRenderStateValueSet, "VkgRenderStateValueSet", "giI");
}
