// The Audio module's interface to the rest of the engine.
#pragma once

void VkiAudioModuleBoot();
void VkiAudioModuleQuit();
void VkiAudioModuleRegister();

void VkiAudioAllHalt();
void VkiAudioAllResume();
