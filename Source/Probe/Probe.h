// Collision meshes and the box and segment tests the world's queries are built on.
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiProbeModuleBoot();
void VkiProbeModuleQuit();
void VkiProbeModuleRegister();

// True when the boxes overlap on all three axes, touching included.
bool VkiProbeAabbAabbTest(const VkeBBox_* a, const VkeBBox_* b);
// True when the segment meets the box, boundary included: separating axes are the box's three and
// their cross products with the segment, without tolerance.
bool VkiProbeSegAabbTest(const VkeLine_* seg, const VkeBBox_* box);
