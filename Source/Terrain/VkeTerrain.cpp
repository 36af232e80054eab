// The Terrain module's script globals.
#include "Source/Terrain/Terrain.h"

void VkeTerrainPvsMbrRender(uint32_t, uint32_t, int32_t, int32_t) {}

void VkiTerrainModuleRegister() {}
