// Record writer of user-interface skins (module 55) and the nine-cell grid over a texture.
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrUiSkinIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;  // reference index of the bundle it draws with
  RwRGBA color = {255, 255, 255, 255};
  float borders[4] = {0, 0, 0, 0};  // left, right, top, bottom, pixels
  int32_t mapId = -1;               // reference index of the map holding the texture
  RwV2d uv[18] = {};                // per cell 0-8: top-left, then bottom-right coordinate
};

// The coordinates of a texture of width x height texels cut into nine cells by the borders:
// the corners keep the border sizes, the centre gets the rest.
void MbrUiSkinGridUv(MbrUiSkinIo& io, float width, float height);

// The 180-byte record.
void MbrUiSkinRecord(MbrMember& m, const MbrUiSkinIo& io);
