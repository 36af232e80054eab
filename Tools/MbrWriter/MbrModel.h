// Record writer of models (module 19): the record, the switch distances and the clump chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrModelIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;  // reference index of the bundle
  uint32_t rig = 0;      // the rig's member identifier itself
  uint32_t pipeId = 0;
  std::vector<float> distances;  // the level-of-detail switch depths, ascending
  std::optional<int32_t> lodQty;  // unset: the number of distances (a test may state another)
};

// The 24-byte record, the distances, then the clump chunk (header included, MbrRwClumpChunk).
void MbrModelRecord(MbrMember& m, const MbrModelIo& io, const MbrData& clumpChunk);
