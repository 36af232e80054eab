// The Pvs module's interface to the rest of the engine.
#pragma once

void VkiPvsModuleBoot();
void VkiPvsModuleQuit();
void VkiPvsModuleRegister();
