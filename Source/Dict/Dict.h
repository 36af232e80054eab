// The Dict module's interface to the rest of the engine.
#pragma once

void VkiDictModuleBoot();
void VkiDictModuleQuit();
void VkiDictModuleRegister();
