// The Data module's interface to the rest of the engine.
#pragma once

void VkiDataModuleBoot();
void VkiDataModuleQuit();
void VkiDataModuleRegister();
