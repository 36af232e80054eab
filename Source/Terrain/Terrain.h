// Terrain: placed members drawn from a clump, either an elevation map (a land atomic and a water
// atomic found by their textures' names) or freeform sections culled by the camera and listed in
// a visibility set.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiTerrainModuleBoot();
void VkiTerrainModuleQuit();
void VkiTerrainModuleRegister();

// Lists a freeform terrain's sections, each in the node nearest its world sphere's centre, with
// the section index as user data; listings of an earlier call are removed first.
void VkiTerrainPvsInit(VkeObjHdrRec_* hdr);

// For a terrain that is not loaded these do nothing and return 0.0 or null.
void VkeTerrainRender(uint32_t guid);
// The visibility set's render callback: draws section userData, without a frustum test.
void VkeTerrainPvsMbrRender(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
float VkeTerrainRadiusGet(uint32_t guid, int32_t section);
RwRGBA* VkeTerrainWaterColorGet(uint32_t guid);
void VkeTerrainWaterColorSet(uint32_t guid, const RwRGBA* color);
// Writes the clump to "0x<identifier>.dff" in the host folder of script file access.
void VkeTerrainOptimize(uint32_t guid);
