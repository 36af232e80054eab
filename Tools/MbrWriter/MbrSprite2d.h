// Record writer of 2-D sprites (module 44).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrSprite2dIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;  // reference index of the bundle it draws with
  int32_t mapId = -1;    // reference index of its map
  int32_t filterMode = 0;
  RwRGBA color = {255, 255, 255, 255};
  int32_t sizeOption = 0;  // 0 the map's frame size, 1 the screen, other: cstmSize
  RwV2d cstmSize = {0.0f, 0.0f};
  int32_t posOption = 0;  // 0-8 the screen anchors, other: cstmPos
  RwV2d cstmPos = {0.0f, 0.0f};
  RwV2d hotSpot = {0.5f, 0.5f};
};

// The 56-byte record.
void MbrSprite2dRecord(MbrMember& m, const MbrSprite2dIo& io);
