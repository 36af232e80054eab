// The Model module's interface to the rest of the engine.
#pragma once

void VkiModelModuleBoot();
void VkiModelModuleQuit();
void VkiModelModuleRegister();
