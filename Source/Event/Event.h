// The Event module's interface to the rest of the engine.
#pragma once

void VkiEventModuleBoot();
void VkiEventModuleQuit();
void VkiEventModuleRegister();

void VkiEventRefresh();
void VkeEventRefresh();
