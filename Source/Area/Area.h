// Areas: placed members with a transform and a collision mesh but no renderer object, filed in
// the world quadtree only when a script asks.
#pragma once

#include <cstdint>

void VkiAreaModuleBoot();
void VkiAreaModuleQuit();
void VkiAreaModuleRegister();

// Re-files the area in the world quadtree from its collision mesh; a member that is no loaded
// area is ignored.
void VkeAreaEvolve(uint32_t guid);
