// Calls the transforms make into modules whose own work has not landed yet, by their final names.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

// Each has a weak do-nothing default in TransformExtern.cpp; the owning module's definition
// replaces it when that module is linked (delete the default then).

// Actors: the world matrix of one node of the actor's visible hierarchy; null when the actor has
// no such node.
RwMatrix* VkiActorHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex);
