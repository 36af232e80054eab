// The Probe module's interface to the rest of the engine.
#pragma once

void VkiProbeModuleBoot();
void VkiProbeModuleQuit();
void VkiProbeModuleRegister();
