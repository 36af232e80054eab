// The Camera module's interface to the rest of the engine.
#pragma once

void VkiCameraModuleBoot();
void VkiCameraModuleQuit();
void VkiCameraModuleRegister();
