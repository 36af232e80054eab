// The Prim module's interface to the rest of the engine.
#pragma once

void VkiPrimModuleBoot();
void VkiPrimModuleQuit();
void VkiPrimModuleRegister();
