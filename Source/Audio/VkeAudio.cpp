// The Audio module's script globals.
#include "Source/Audio/Audio.h"

void VkiAudioModuleRegister() {}
