// The V3d module's interface to the rest of the engine.
#pragma once

void VkiV3dModuleBoot();
void VkiV3dModuleQuit();
void VkiV3dModuleRegister();
