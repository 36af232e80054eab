// Record writer of terrain (module 50): the kind byte, the elevation-map (92-byte) or freeform
// (68-byte) head, then the embedded clump chunk.
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

// Reference indices name entries of the member's reference list; -1 (outside it) means none.
struct MbrTerrainIo {
  uint8_t type = 1;  // 0 elevation map, anything else freeform
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  int32_t stateId = -1;
  // Elevation maps only.
  int32_t detailMapId = -1;
  int32_t diffuseMapId = -1;  // the land: the texture named after this map
  int32_t waterFlag = 0;      // 1 draws the water
  RwRGBA waterColor = {255, 255, 255, 255};
  float waterline = 0.0f;
  int32_t waterMapId = -1;
};

// The clump chunk goes after the head as it is (header included), so a test can hand in any
// chunk, well-formed or not.
void MbrTerrainRecord(MbrMember& m, const MbrTerrainIo& io, const MbrData& clumpChunk);
