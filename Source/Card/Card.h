// The Card module's interface to the rest of the engine.
#pragma once

void VkiCardModuleBoot();
void VkiCardModuleQuit();
void VkiCardModuleRegister();
