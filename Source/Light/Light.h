// The Light module's interface to the rest of the engine.
#pragma once

void VkiLightModuleBoot();
void VkiLightModuleQuit();
void VkiLightModuleRegister();
