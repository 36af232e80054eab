// The Matrix module's interface to the rest of the engine.
#pragma once

void VkiMatrixModuleBoot();
void VkiMatrixModuleQuit();
void VkiMatrixModuleRegister();
