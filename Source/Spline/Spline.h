// Splines: polylines through control points that scripts sample by a ratio in [0, 1].
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiSplineModuleBoot();
void VkiSplineModuleQuit();
void VkiSplineModuleRegister();

// Each query brings the ratio into [0, 1] (NaN counts as 0) and returns its own static record;
// for a missing spline the record is returned as the previous call left it (zero at first).
RwV3d* VkeSplinePosGet(uint32_t guid, float ratio);
// The segment's direction, not normalised.
RwV3d* VkeSplineTangentGet(uint32_t guid, float ratio);
// Facing along the segment (+Z forward), with no roll.
VkeQuat_* VkeSplineOrientGet(uint32_t guid, float ratio);
