// Record writer of visibility sets (module 27): the 12-byte head, the node spheres and the link
// rows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrPvsIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  std::vector<std::array<float, 4>> nodes;  // centre x, y, z, radius
  // Per node, the nodes it sees (itself first, by convention). Each row is written ended with
  // 0xFF and padded with 0xFF to nodes + 1 bytes; a longer row is written as it is.
  std::vector<std::vector<uint8_t>> links;
  int64_t nodeQty = -1;  // the count the head states (its low 32 bits); -1 states the number of nodes
  bool rowEnds = true;   // false leaves the 0xFF off each row, on purpose
};

void MbrPvsRecord(MbrMember& m, const MbrPvsIo& io);
