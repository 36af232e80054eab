// The Sprite2d module's interface to the rest of the engine.
#pragma once

void VkiSprite2dModuleBoot();
void VkiSprite2dModuleQuit();
void VkiSprite2dModuleRegister();
