// Calls the visibility set makes into modules whose own work has not landed yet, by their final
// names. Each has a weak do-nothing default in PvsExtern.cpp that the owning module replaces.
#pragma once

#include <cstdint>

// Actors: opacity (1.0 opaque), bounding radius, and the visibility-set render callback.
float VkeActorOpacityGet(uint32_t guid);
float VkeActorRadiusGet(uint32_t guid);
void VkeActorPvsMbrRender(uint32_t guid, uint32_t guidPvs, int32_t node, int32_t userData);
