// The RenderState module's boot and quit (its members and state arrive with the module's own work).
#include "Source/RenderState/RenderState.h"

void VkiRenderStateModuleBoot() {}

void VkiRenderStateModuleQuit() {}
