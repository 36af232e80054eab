// The Actor module's interface to the rest of the engine.
#pragma once

void VkiActorModuleBoot();
void VkiActorModuleQuit();
void VkiActorModuleRegister();
