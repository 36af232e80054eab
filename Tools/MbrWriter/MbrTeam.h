// Record writers of team dictionaries (module 47) and team elements (module 48), and the team
// dictionary chunk (0x22, the layout of Platform/RpTeam/README.md).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

// One level of an element: its type (1 follows a node, 2 skinned) and its atomic.
struct MbrTeamLevel {
  uint32_t type = 0;  // 0: the level is empty
  MbrRwGeometry geometry;
  MbrRwAtomic atomic;  // frame and geometry fields are ignored; teamNode for a type-1 element
};

struct MbrTeamElement {
  std::array<MbrTeamLevel, 7> levels;
};

// The whole chunk, header included: `capacity` elements (the dictionary's element count, so that
// elements added later fit), the given ones first, the rest empty.
MbrData MbrTeamDictChunk(uint32_t capacity, const std::vector<MbrTeamElement>& elements);

struct MbrTeamDictIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint32_t maxElemQty = 0;
  std::vector<uint32_t> elemGuids;  // the elements the chunk already holds
};

// The 20-byte record (realSize from the chunk), the identifiers, then the chunk.
void MbrTeamDictRecord(MbrMember& m, const MbrTeamDictIo& io, const MbrData& dictChunk);

struct MbrTeamElemEntry {
  uint32_t type = 2;
  uint32_t lod = 0;
  MbrData atomicChunk;  // a lone atomic (MbrRwAtomicChunk), header included
};

void MbrTeamElemRecord(MbrMember& m, uint32_t guid, const std::vector<MbrTeamElemEntry>& entries,
                       int32_t rttiId = -1);

// Teams (module 46) and team players (module 49): identifiers are written as they are (no
// reference indices).
struct MbrTeamIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint32_t teamDict = 0, dirLight = 0, ambLight = 0, lodScript = 0;
  int32_t hasShadow = 0;
  uint32_t teamSize = 0;
  std::vector<uint32_t> players;  // slots 0 up
};
void MbrTeamRecord(MbrMember& m, const MbrTeamIo& io);

struct MbrTeamPlyrIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  MbrSpatialIo spatial;
  uint32_t maxElemCount = 0;
  std::vector<uint32_t> elements;  // slots 0 up
  uint32_t rig = 0;
};
void MbrTeamPlyrRecord(MbrMember& m, const MbrTeamPlyrIo& io);
