// The rig module's interface: skeletons described apart from any model (node names, ids, parents,
// bone offsets, mirror partners, the root scale) and the animation hierarchies built from them.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

struct RpHAnimHierarchy;

void VkiRigModuleBoot();
void VkiRigModuleQuit();
void VkiRigModuleRegister();

// ===================== Look-ups (a node index outside 0 to nodeQty - 1 names no node)

// The node count; 0 when the rig is not loaded.
int32_t VkeRigNodeQtyGet(uint32_t guid);
// The root's scale; null when the rig is not loaded.
RwV3d* VkeRigRootScaleGet(uint32_t guid);
// The node's offset from its parent (the bone's length and direction); null for no node.
RwV3d* VkeRigNodeOffsetGet(uint32_t guid, int32_t node);
// The index of the node's left-right partner; the index itself for no node; 0 when the rig is not
// loaded.
int32_t VkeRigNodeIdMirrorGet(uint32_t guid, int32_t node);

// A new animation hierarchy of the rig's nodes: node i has the rig's hierarchy id i and its push
// and pop flags. Null when the rig is not loaded or the renderer refuses. The caller owns it.
RpHAnimHierarchy* VkiRigHierarchyCreate(uint32_t guid);
