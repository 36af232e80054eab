// The Replay module's script globals.
#include "Source/Replay/Replay.h"

void VkiReplayModuleRegister() {}
