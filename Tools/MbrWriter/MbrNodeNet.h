// Record writers of node networks and splines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrNodeNetNode {
  RwV3d pos;
  float radius;
};
struct MbrNodeNetPath {
  int32_t nodeA;
  int32_t nodeB;
  float length;
};
struct MbrNodeNetPoi {
  std::string name;
  int32_t classIndex;
  int32_t nodeIndex;
  float bias;
};

struct MbrNodeNetIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  std::vector<MbrNodeNetNode> nodes;  // node 0 is the placeholder
  std::vector<MbrNodeNetPath> paths;  // path 0 stands for none
  std::vector<std::string> classes;   // class 0 stands for none
  std::vector<MbrNodeNetPoi> pois;
  // (nodes - 1)^2 entries, row c - 1 then column d - 1; empty: computed by MbrNodeNetNextTable.
  std::vector<uint16_t> next;
  // Counts written in the head in place of the arrays' sizes (to write bad records on purpose).
  int32_t nodeQtyOverride = -1, pathQtyOverride = -1;
};

// The next-path table by shortest route over the paths' stored lengths: from c towards d, the
// first path of a shortest route (0 when d cannot be reached or c = d).
std::vector<uint16_t> MbrNodeNetNextTable(const MbrNodeNetIo& io);
void MbrNodeNetRecord(MbrMember& m, const MbrNodeNetIo& io);

// A spline: type (stored only) and control points; cpCnt is written as given when not -1.
void MbrSplineRecord(MbrMember& m, uint32_t guid, int32_t rttiId, uint32_t type,
                     const std::vector<RwV3d>& points, int64_t cpCntOverride = -1);
