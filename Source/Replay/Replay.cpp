// The Replay module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Replay/Replay.h"

void VkiReplayModuleBoot() {}

void VkiReplayModuleQuit() {}
