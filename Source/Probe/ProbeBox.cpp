// Box against box and segment against box: the overlap tests behind the quadtree walks.
#include <cmath>

#include "Source/Probe/Probe.h"

bool VkiProbeAabbAabbTest(const VkeBBox_* a, const VkeBBox_* b) {
  return a->inf.x <= b->sup.x && a->sup.x >= b->inf.x && a->inf.y <= b->sup.y && a->sup.y >= b->inf.y &&
         a->inf.z <= b->sup.z && a->sup.z >= b->inf.z;
}

// The box as centre c and half size e, the segment as its half direction h about its midpoint;
// m is the midpoint relative to c. An unbounded axis (a quadtree column) never separates: its
// comparisons meet infinities or NaN and come out false.
bool VkiProbeSegAabbTest(const VkeLine_* seg, const VkeBBox_* box) {
  const RwV3d& sup = box->sup;
  const RwV3d& inf = box->inf;
  RwV3d c{inf.x + 0.5f * (sup.x - inf.x), inf.y + 0.5f * (sup.y - inf.y), inf.z + 0.5f * (sup.z - inf.z)};
  RwV3d e{0.5f * (sup.x - inf.x), 0.5f * (sup.y - inf.y), 0.5f * (sup.z - inf.z)};
  RwV3d h{0.5f * seg->direction.x, 0.5f * seg->direction.y, 0.5f * seg->direction.z};
  RwV3d m{seg->origin.x + h.x - c.x, seg->origin.y + h.y - c.y, seg->origin.z + h.z - c.z};
  RwV3d a{std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
  if (std::fabs(m.x) > e.x + a.x) return false;
  if (std::fabs(m.y) > e.y + a.y) return false;
  if (std::fabs(m.z) > e.z + a.z) return false;
  if (std::fabs(h.y * m.z - h.z * m.y) > e.y * a.z + e.z * a.y) return false;
  if (std::fabs(h.z * m.x - h.x * m.z) > e.x * a.z + e.z * a.x) return false;
  if (std::fabs(h.x * m.y - h.y * m.x) > e.x * a.y + e.y * a.x) return false;
  return true;
}
