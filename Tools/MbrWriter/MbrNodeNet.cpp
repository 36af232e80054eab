// Record writers of node networks (with their next-path table) and splines.
#include "Tools/MbrWriter/MbrNodeNet.h"

#include <limits>

#include "Source/Common/VkeTypes.h"

// Writes node networks and splines as records: a head that states the counts, then the arrays in a
// fixed order. A network's next-path table is taken from the caller or, when none is given,
// computed here from the path lengths. Entry 0 of the nodes and of the paths is a placeholder, so
// the table leaves node 0 out and a 0 in it can mean no path.
std::vector<uint16_t> MbrNodeNetNextTable(const MbrNodeNetIo& io) {
  const size_t n = io.nodes.size();
  if (n < 2) return {};
  const float kFar = std::numeric_limits<float>::infinity();
  // With 4 nodes the table is 3 by 3, and the entry from c = 2 towards d = 3 sits at 1 * 3 + 2 =
  // 5.
  std::vector<uint16_t> next((n - 1) * (n - 1), 0);
  // Dijkstra from every destination d over reversed edges gives, for each c, the distance to d and
  // the path leaving c on a shortest route.
  for (size_t d = 1; d < n; ++d) {
    std::vector<float> dist(n, kFar);
    std::vector<bool> done(n, false);
    dist[d] = 0.0f;
    for (;;) {
      // Node 0 is never scanned, so u = 0 doubles as "nothing left". Unreachable nodes stay at
      // infinity, fail the strict comparison and keep their 0 entries.
      size_t u = 0;
      float best = kFar;
      for (size_t i = 1; i < n; ++i)
        if (!done[i] && dist[i] < best) best = dist[i], u = i;
      if (u == 0) break;
      done[u] = true;
      for (size_t p = 1; p < io.paths.size(); ++p) {
        const MbrNodeNetPath& path = io.paths[p];
        for (int side = 0; side < 2; ++side) {
          size_t a = static_cast<size_t>(side == 0 ? path.nodeA : path.nodeB);
          size_t b = static_cast<size_t>(side == 0 ? path.nodeB : path.nodeA);
          // The range test must come before done[a]; a negative node index turns into a huge
          // size_t and is dropped here too.
          if (b != u || a == 0 || a >= n || done[a]) continue;
          // If path 1 joins nodes 2 and 3 with length 5 and path 2 joins 1 and 2 with length 4,
          // then for d = 3 node 2 gets path 1 at distance 5 and node 1 gets path 2 at 9.
          if (dist[u] + path.length < dist[a]) {
            dist[a] = dist[u] + path.length;
            next[(a - 1) * (n - 1) + (d - 1)] = static_cast<uint16_t>(p);
          }
        }
      }
    }
  }
  return next;
}

void MbrNodeNetRecord(MbrMember& m, const MbrNodeNetIo& io) {
  int32_t nodeQty = io.nodeQtyOverride >= 0 ? io.nodeQtyOverride : static_cast<int32_t>(io.nodes.size());
  int32_t pathQty = io.pathQtyOverride >= 0 ? io.pathQtyOverride : static_cast<int32_t>(io.paths.size());
  MbrBytes& r = m.Record(VKE_MODULE_ID_NODENET).U32(io.guid).S32(io.rttiId).S32(nodeQty).S32(pathQty);
  r.S32(static_cast<int32_t>(io.classes.size())).S32(static_cast<int32_t>(io.pois.size()));
  for (const MbrNodeNetNode& n : io.nodes) r.V3d(n.pos).F32(n.radius);
  for (const MbrNodeNetPath& p : io.paths) r.S32(p.nodeA).S32(p.nodeB).F32(p.length);
  for (const std::string& c : io.classes) r.Text(c.c_str(), 32);
  for (const MbrNodeNetPoi& p : io.pois)
    r.Text(p.name.c_str(), 32).S32(p.classIndex).S32(p.nodeIndex).F32(p.bias);
  const std::vector<uint16_t> next = io.next.empty() ? MbrNodeNetNextTable(io) : io.next;
  for (uint16_t e : next) r.U16(e);
  if (io.nodes.empty() && io.next.empty())
    r.U16(0);  // a network without nodes still stores its one-entry table
}

void MbrSplineRecord(MbrMember& m, uint32_t guid, int32_t rttiId, uint32_t type,
                     const std::vector<RwV3d>& points, int64_t cpCntOverride) {
  // An override changes the stated count alone; the loop below still writes each point given.
  uint32_t cpCnt =
      cpCntOverride >= 0 ? static_cast<uint32_t>(cpCntOverride) : static_cast<uint32_t>(points.size());
  MbrBytes& r = m.Record(VKE_MODULE_ID_SPLINE).U32(guid).S32(rttiId).U32(type).U32(cpCnt);
  for (const RwV3d& p : points) r.V3d(p);
}
