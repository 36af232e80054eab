// The Transform module's interface to the rest of the engine.
#pragma once

void VkiTransformModuleBoot();
void VkiTransformModuleQuit();
void VkiTransformModuleRegister();
