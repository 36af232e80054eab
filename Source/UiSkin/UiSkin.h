// The UiSkin module's interface to the rest of the engine.
#pragma once

void VkiUiSkinModuleBoot();
void VkiUiSkinModuleQuit();
void VkiUiSkinModuleRegister();
