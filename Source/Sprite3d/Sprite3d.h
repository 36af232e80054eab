// The Sprite3d module's interface to the rest of the engine.
#pragma once

void VkiSprite3dModuleBoot();
void VkiSprite3dModuleQuit();
void VkiSprite3dModuleRegister();
