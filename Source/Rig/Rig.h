// The Rig module's interface to the rest of the engine.
#pragma once

void VkiRigModuleBoot();
void VkiRigModuleQuit();
void VkiRigModuleRegister();
