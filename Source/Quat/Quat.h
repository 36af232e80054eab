// The Quat module's interface to the rest of the engine.
#pragma once

void VkiQuatModuleBoot();
void VkiQuatModuleQuit();
void VkiQuatModuleRegister();
