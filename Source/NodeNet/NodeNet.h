// The NodeNet module's interface to the rest of the engine.
#pragma once

void VkiNodeNetModuleBoot();
void VkiNodeNetModuleQuit();
void VkiNodeNetModuleRegister();
