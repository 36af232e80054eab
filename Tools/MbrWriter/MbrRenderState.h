// Record writer of render-state bundles (module 30): mask and 29 state values.
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

constexpr int32_t kMbrRenderStateQty = 29;

struct MbrRenderStateIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint64_t mask = 0;  // bit i: engine state i belongs to the bundle
  // value[1] starts as reference index -1: no map.
  uint32_t value[kMbrRenderStateQty] = {0, 0xFFFFFFFFu};
  // Sets value[index] and its mask bit.
  MbrRenderStateIo& State(int32_t index, uint32_t v);
  // State 1: the reference index of the map whose raster the bundle takes.
  MbrRenderStateIo& MapRef(int32_t refIndex) { return State(1, static_cast<uint32_t>(refIndex)); }
  // State 17: the fog density, stored as the float's bits.
  MbrRenderStateIo& FogDensity(float density);
};

void MbrRenderStateRecord(MbrMember& m, const MbrRenderStateIo& io);
