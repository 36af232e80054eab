// The Terrain module's script globals.
#include "Source/Terrain/Terrain.h"

void VkiTerrainModuleRegister() {}
