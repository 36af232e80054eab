// The Terrain module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Terrain/Terrain.h"

void VkiTerrainModuleBoot() {}

void VkiTerrainModuleQuit() {}
