// The Group module's interface to the rest of the engine.
#pragma once

void VkiGroupModuleBoot();
void VkiGroupModuleQuit();
void VkiGroupModuleRegister();
