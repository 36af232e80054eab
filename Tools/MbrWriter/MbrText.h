// Record writer of texts (module 51).
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrTextIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;
  int32_t dictId = -1;  // reference index of the dictionary
  uint32_t stringIndex = 0;
  int32_t x = 0, y = 0;
  RwRGBA color = {255, 255, 255, 255};
  int32_t width = 0, height = 0;
  float scale = 1.0f;
  uint32_t flags = 0x10000000;  // visible
};

void MbrTextRecord(MbrMember& m, const MbrTextIo& io);
