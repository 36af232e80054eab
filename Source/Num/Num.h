// The Num module's interface to the rest of the engine.
#pragma once

void VkiNumModuleBoot();
void VkiNumModuleQuit();
void VkiNumModuleRegister();
