// The Console module's interface to the rest of the engine.
#pragma once

void VkiConsoleModuleBoot();
void VkiConsoleModuleQuit();
void VkiConsoleModuleRegister();
