// The Map module's interface to the rest of the engine.
#pragma once

void VkiMapModuleBoot();
void VkiMapModuleQuit();
void VkiMapModuleRegister();
