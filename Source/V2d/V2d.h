// The V2d module's interface to the rest of the engine.
#pragma once

void VkiV2dModuleBoot();
void VkiV2dModuleQuit();
void VkiV2dModuleRegister();
