// The Sky module's interface to the rest of the engine.
#pragma once

void VkiSkyModuleBoot();
void VkiSkyModuleQuit();
void VkiSkyModuleRegister();
