// The Input module's interface to the rest of the engine.
#pragma once

void VkiInputModuleBoot();
void VkiInputModuleQuit();
void VkiInputModuleRegister();

void VkiInputDevVibrationAllHalt();
void VkiInputDevVibrationAllResume();
