// The Layout module's interface to the rest of the engine.
#pragma once

void VkiLayoutModuleBoot();
void VkiLayoutModuleQuit();
void VkiLayoutModuleRegister();
