// Calls the transforms make into modules whose own work has not landed yet, by their final names.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

// Each has a weak do-nothing default in TransformExtern.cpp; the owning module's definition
// replaces it when that module is linked (delete the default then).

// Visibility sets: relist a moved member; a member's set (0: none) and node (255: none); move a
// member's listing from one node to another.
void VkiPvsMbrMoved(VkeObjHdrRec_* hdr);
uint32_t VkePvsMbrPvsGet(uint32_t guid);
int32_t VkePvsMbrNodeGet(uint32_t guid);
void VkePvsNodeMbrChg(uint32_t guidPvs, int32_t oldNode, int32_t newNode, uint32_t guid);

// Actors: the world matrix of one node of the actor's visible hierarchy; null when the actor has
// no such node.
RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);
