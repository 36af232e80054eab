// The Ui module's interface to the rest of the engine.
#pragma once

void VkiUiModuleBoot();
void VkiUiModuleQuit();
void VkiUiModuleRegister();
