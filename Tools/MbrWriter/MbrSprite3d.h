// Record writer of 3-D sprites (module 45).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

struct MbrSprite3dIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  int32_t stateId = -1;  // reference index of the bundle it draws with
  int32_t mapId = -1;    // reference index of its map
  int32_t filterMode = 0;
  RwRGBA color = {255, 255, 255, 255};
  int32_t sizeOption = 2;         // 0 the map's frame size, 1 the screen's pixels, other: cstmSize
  RwV2d cstmSize = {1.0f, 1.0f};  // world units
  RwV2d hotSpot = {0.5f, 0.5f};
};

// The 100-byte record.
void MbrSprite3dRecord(MbrMember& m, const MbrSprite3dIo& io);
