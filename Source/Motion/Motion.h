// The Motion module's interface to the rest of the engine.
#pragma once

void VkiMotionModuleBoot();
void VkiMotionModuleQuit();
void VkiMotionModuleRegister();
