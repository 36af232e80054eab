// Calls the emitters make into the visibility sets, by their final names.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

// Each has a weak do-nothing default in ParticleExtern.cpp; the visibility sets' own definition
// replaces it when that module is linked (delete the default then).
int32_t VkePvsNodeNearestFind(uint32_t guidPvs, const RwV3d* pos);
void VkePvsNodeMbrAdd(uint32_t guidPvs, int32_t node, uint32_t guid, float priority, int32_t userData);
void VkePvsMbrDel(uint32_t guidPvs, uint32_t guid);
