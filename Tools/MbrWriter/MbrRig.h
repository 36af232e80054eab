// Record writer of rigs (module 32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrRigNode {
  std::string name;  // 32 characters fill the field with no terminator
  int32_t nodeId = 0;
  int32_t mirror = 0;  // the partner's index (its own for a centre node)
  int32_t parent = -1;
  RwV3d offset = {0, 0, 0};
  uint32_t flags = 0;  // the hierarchy's push (2) and pop (1) flags
  int32_t hierarchyId = 0;
};

struct MbrRigIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  RwV3d rootScale = {1, 1, 1};
  std::vector<MbrRigNode> nodes;
  std::optional<int32_t> nodeQty;  // unset: the number of nodes (a test may state another)
};

// The 24-byte record, the 56-byte node records, then the flags and the hierarchy ids.
void MbrRigRecord(MbrMember& m, const MbrRigIo& io);
