// The RenderState module's script globals.
#include "Source/RenderState/RenderState.h"

void VkiRenderStateModuleRegister() {}
