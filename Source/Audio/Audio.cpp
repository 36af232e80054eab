// The Audio module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Audio/Audio.h"

void VkiAudioModuleBoot() {}

void VkiAudioModuleQuit() {}

void VkiAudioAllHalt() {}
void VkiAudioAllResume() {}
