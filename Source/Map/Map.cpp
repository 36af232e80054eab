// The Map module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Map/Map.h"

void VkiMapModuleBoot() {}

void VkiMapModuleQuit() {}
