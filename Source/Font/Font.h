// The Font module's interface to the rest of the engine.
#pragma once

void VkiFontModuleBoot();
void VkiFontModuleQuit();
void VkiFontModuleRegister();
