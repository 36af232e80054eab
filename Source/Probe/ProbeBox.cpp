// The box tests: box against box, segment against box, sphere against box and the outcodes of a
// segment against a box-only mesh.
#include <cmath>

#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"

bool VkiProbeAabbAabbTest(const VkeBBox_* a, const VkeBBox_* b) {
  return a->inf.x <= b->sup.x && a->sup.x >= b->inf.x && a->inf.y <= b->sup.y && a->sup.y >= b->inf.y &&
         a->inf.z <= b->sup.z && a->sup.z >= b->inf.z;
}

// The box as centre c and half size e, the segment as its half direction h about its midpoint;
// m is the midpoint relative to c. An unbounded axis (a quadtree column) never separates: its
// comparisons meet infinities or NaN and come out false.
bool VkiProbeSegAabbCETest(const VkeLine_* seg, const RwV3d* center, const RwV3d* half) {
  const RwV3d& c = *center;
  const RwV3d& e = *half;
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

bool VkiProbeSegAabbTest(const VkeLine_* seg, const VkeBBox_* box) {
  const RwV3d& sup = box->sup;
  const RwV3d& inf = box->inf;
  RwV3d c{inf.x + 0.5f * (sup.x - inf.x), inf.y + 0.5f * (sup.y - inf.y), inf.z + 0.5f * (sup.z - inf.z)};
  RwV3d e{0.5f * (sup.x - inf.x), 0.5f * (sup.y - inf.y), 0.5f * (sup.z - inf.z)};
  return VkiProbeSegAabbCETest(seg, &c, &e);
}

bool ProbeAabbSphereChk(const VkeBBox_* box, const RwSphere* sphere) {
  float d = 0.0f;
  const float c[3] = {sphere->center.x, sphere->center.y, sphere->center.z};
  const float lo[3] = {box->inf.x, box->inf.y, box->inf.z};
  const float hi[3] = {box->sup.x, box->sup.y, box->sup.z};
  for (int i = 0; i < 3; ++i) {
    if (c[i] < lo[i]) d += (lo[i] - c[i]) * (lo[i] - c[i]);
    if (c[i] > hi[i]) d += (c[i] - hi[i]) * (c[i] - hi[i]);
  }
  return d < sphere->radius * sphere->radius;
}

uint32_t ProbeCalcOutCode(const RwV3d* min, const RwV3d* max, const RwV3d* p) {
  uint32_t code = 0;
  if (p->x > max->x)
    code |= 1;
  else if (p->x < min->x)
    code |= 2;
  if (p->y > max->y)
    code |= 4;
  else if (p->y < min->y)
    code |= 8;
  if (p->z > max->z)
    code |= 0x20;
  else if (p->z < min->z)
    code |= 0x10;
  return code;
}

// The faces are tried x, y, z, each only on the side the origin lies beyond; the first point inside
// the other two ranges wins. Each attempt leaves its normal behind, as the record always has.
bool ProbeLineSegAabbTest(const VkeBBox_* box, const VkeLine_* seg, ProbeInfoRec_* info) {
  const RwV3d& o = seg->origin;
  const RwV3d& d = seg->direction;
  RwV3d end{o.x + d.x, o.y + d.y, o.z + d.z};
  uint32_t c0 = ProbeCalcOutCode(&box->inf, &box->sup, &o);
  uint32_t c1 = ProbeCalcOutCode(&box->inf, &box->sup, &end);
  if (c0 == 0) {
    info->colFactor = 1.0f;
    info->colDistance = 0.0f;
    return true;
  }
  if ((c0 & c1) != 0) return false;
  const float org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
  const float lo[3] = {box->inf.x, box->inf.y, box->inf.z}, hi[3] = {box->sup.x, box->sup.y, box->sup.z};
  const uint32_t beyondMax[3] = {1, 4, 0x20}, beyondMin[3] = {2, 8, 0x10};
  for (int axis = 0; axis < 3; ++axis) {
    float plane;
    float sign;
    if ((c0 & beyondMax[axis]) != 0) {
      plane = hi[axis];
      sign = 1.0f;
    } else if ((c0 & beyondMin[axis]) != 0) {
      plane = lo[axis];
      sign = -1.0f;
    } else {
      continue;
    }
    float n[3] = {0.0f, 0.0f, 0.0f};
    n[axis] = sign;
    info->colNormal = RwV3d{n[0], n[1], n[2]};
    float t = (plane - org[axis]) / dir[axis];
    float p[3] = {org[0] + t * dir[0], org[1] + t * dir[1], org[2] + t * dir[2]};
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    if (p[a] < lo[a] || p[a] > hi[a] || p[b] < lo[b] || p[b] > hi[b]) continue;
    p[axis] = plane;
    RwV3d rel{p[0] - o.x, p[1] - o.y, p[2] - o.z};
    info->colDistance = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    info->colFactor = info->colDistance / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    info->flag |= PROBE_INFO_NORMAL | PROBE_INFO_DIST | PROBE_INFO_FACTOR;
    return true;
  }
  info->colFactor = 1.0f;
  info->colDistance = 0.0f;
  return false;
}
