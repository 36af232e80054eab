// The RenderState module's interface to the rest of the engine.
#pragma once

void VkiRenderStateModuleBoot();
void VkiRenderStateModuleQuit();
void VkiRenderStateModuleRegister();
