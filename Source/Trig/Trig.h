// The Trig module's interface to the rest of the engine.
#pragma once

void VkiTrigModuleBoot();
void VkiTrigModuleQuit();
void VkiTrigModuleRegister();
