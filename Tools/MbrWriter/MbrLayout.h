// Record writer of layouts (module 15).
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrLayoutMbr {
  int32_t memberId = -1;    // reference index of the member to place
  int32_t attached = 0;     // non-zero: hang it from parentGuid
  uint32_t parentGuid = 0;  // a member identifier, not a reference index
  int32_t boneId = 0;
  RwV3d pos = {0, 0, 0};
  RwV3d pyr = {0, 0, 0};  // degrees
  RwV3d scale = {1, 1, 1};
};

// The 16-byte record and its 52-byte member records; mbrQty is written as given when not -1.
void MbrLayoutRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t pvsId,
                     const std::vector<MbrLayoutMbr>& members, int64_t mbrQtyOverride = -1);
