// The Terrain module's interface to the rest of the engine.
#pragma once

void VkiTerrainModuleBoot();
void VkiTerrainModuleQuit();
void VkiTerrainModuleRegister();
