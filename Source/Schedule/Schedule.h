// The Schedule module's interface to the rest of the engine.
#pragma once

void VkiScheduleModuleBoot();
void VkiScheduleModuleQuit();
void VkiScheduleModuleRegister();
