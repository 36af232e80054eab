// The Qt module's interface to the rest of the engine.
#pragma once

void VkiQtModuleBoot();
void VkiQtModuleQuit();
void VkiQtModuleRegister();
