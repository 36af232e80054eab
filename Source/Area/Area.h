// The Area module's interface to the rest of the engine.
#pragma once

void VkiAreaModuleBoot();
void VkiAreaModuleQuit();
void VkiAreaModuleRegister();
