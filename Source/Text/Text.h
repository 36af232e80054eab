// The Text module's interface to the rest of the engine.
#pragma once

void VkiTextModuleBoot();
void VkiTextModuleQuit();
void VkiTextModuleRegister();
