// Record writer of areas (module 2).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

// The 64-byte record: identifier, type reference, placement block.
void MbrAreaRecord(MbrMember& m, uint32_t guid, int32_t rttiId, const MbrSpatialIo& spatial);
