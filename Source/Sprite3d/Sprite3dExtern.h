// The visibility-set calls of 3-D sprites, until that module offers them.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkePvsMbrDel(uint32_t guidPvs, uint32_t guid);
void VkePvsNodeMbrAdd(uint32_t guidPvs, int32_t node, uint32_t guid, float priority, int32_t userData);
int32_t VkePvsNodeNearestFind(uint32_t guidPvs, const RwV3d* pos);
