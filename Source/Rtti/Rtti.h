// The Rtti module's interface to the rest of the engine.
#pragma once

void VkiRttiModuleBoot();
void VkiRttiModuleQuit();
void VkiRttiModuleRegister();
