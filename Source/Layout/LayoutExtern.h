// The layout's calls into modules that may not be built yet.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiPvsMbrDelAll(uint32_t guidPvs, uint32_t guid);
void VkePvsNodeMbrAdd(uint32_t guidPvs, int32_t node, uint32_t guid, float priority, int32_t userData);
int32_t VkePvsNodeNearestFind(uint32_t guidPvs, const RwV3d* pos);
void VkiTerrainPvsInit(VkeObjHdrRec_* hdr);
RwMatrix* VkiActorHierarchyMatrixIbmGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);
