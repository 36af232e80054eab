// Triangle tests, the frame change of a segment, node box decoding and the searches of a mesh's box
// tree for a segment and for a static sphere.
#include <cfloat>
#include <cmath>

#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/V3d/V3d.h"

namespace {

// Holds the geometry beneath the mesh queries. The tree searches decode each node's box from its
// parent's, drop the branch when the segment or sphere misses it, and in a leaf run the triangle
// test over a range of nodeTriArr. Segments and spheres must already be in the mesh's coordinates;
// ProbeRotateLineToObjSpace brings a world segment there. One segment search stops at a first hit
// and the other narrows down to the nearest, while the sphere search stops at its first overlap.
constexpr float kInv255 = 0.003921568859368563f;
constexpr float kSegTriEpsilon = 1e-6f;

inline RwV3d Sub(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline RwV3d Cross(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(const RwV3d& a, const RwV3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// {====================================================================== triangles

bool ProbeSegTriTest(const VkeLine_* seg, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2, float* t) {
  // Solves for the hit's weights u and v along the two edges, both still multiplied by det, so
  // rejecting needs no division. For corners (0,0,0), (1,0,0), (0,1,0), origin (0.25,0.25,1) and
  // direction (0,0,-2): det = 2, u = v = 0.5, and the hit is 1 / 2 = 0.5.
  RwV3d edge1 = Sub(*p1, *p0), edge2 = Sub(*p2, *p0);
  RwV3d p = Cross(seg->direction, edge2);
  float det = Dot(edge1, p);
  RwV3d s = Sub(seg->origin, *p0);
  RwV3d q = Cross(s, edge1);
  if (det > kSegTriEpsilon) {
    float u = Dot(s, p);
    if (u < 0.0f || u > det) return false;
    float v = Dot(seg->direction, q);
    if (v < 0.0f || u + v > det) return false;
  } else if (det < -kSegTriEpsilon) {
    // From the triangle's other side det is negative and every comparison flips, so both faces can
    // be hit.
    float u = Dot(s, p);
    if (u > 0.0f || u < det) return false;
    float v = Dot(seg->direction, q);
    if (v > 0.0f || u + v < det) return false;
  } else {
    return false;
  }
  float hit = Dot(edge2, q) / det;
  // The hit is a fraction of the direction. Only hits behind the origin are refused here; the
  // searches apply the upper limit themselves.
  if (hit < 0.0f) return false;
  *t = hit;
  return true;
}

// The closest point on the triangle's parameter plane, region by region: 0 inside, 1 to 6 beyond
// its edges and corners.
float ProbePtToTriDistanceSquare(const RwV3d* q, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2) {
  RwV3d diff = Sub(*p0, *q);
  RwV3d e0 = Sub(*p1, *p0), e1 = Sub(*p2, *p0);
  // With the triangle's points written as p0 + s e0 + t e1, the squared distance is a quadratic in
  // s and t built from these six products.
  float a = Dot(e0, e0), b = Dot(e0, e1), c = Dot(e1, e1);
  float d = Dot(e0, diff), e = Dot(e1, diff), f = Dot(diff, diff);
  float det = std::fabs(a * c - b * b);
  // Both are still multiplied by det, which is why the regions are told apart by s + t against det
  // and not against 1.
  float s = b * e - c * d, t = b * d - a * e;
  float sq;
  auto inside = [&](float ss, float tt) {
    return ss * (a * ss + b * tt + 2.0f * d) + tt * (b * ss + c * tt + 2.0f * e) + f;
  };
  // Along edge e1 (s = 0) and edge e0 (t = 0), clamped to their ends.
  auto alongE1 = [&]() {
    // A slope of 0 or more at p0 means moving along the edge only adds distance, so p0 is nearest;
    // a minimum past the far end gives p2.
    if (e >= 0.0f) return f;
    if (-e >= c) return c + 2.0f * e + f;
    return e * (-e / c) + f;
  };
  auto alongE0 = [&]() {
    if (d >= 0.0f) return f;
    if (-d >= a) return a + 2.0f * d + f;
    return d * (-d / a) + f;
  };
  if (s + t <= det) {
    if (s < 0.0f) {
      if (t < 0.0f)  // region 4
        sq = d < 0.0f ? alongE0() : alongE1();
      else  // region 3
        sq = alongE1();
    } else if (t < 0.0f) {  // region 5
      sq = alongE0();
    } else {  // region 0
      float inv = 1.0f / det;
      sq = inside(s * inv, t * inv);
    }
  } else if (s < 0.0f) {  // region 2
    float tmp0 = b + d, tmp1 = c + e;
    // Beyond the corner p2 the nearest point is on the edge from p1 to p2 if the distance falls
    // that way, else on the edge from p0 to p2.
    if (tmp1 > tmp0) {
      float numer = tmp1 - tmp0, denom = a - 2.0f * b + c;
      if (numer >= denom) {
        sq = a + 2.0f * d + f;
      } else {
        float ss = numer / denom;
        sq = inside(ss, 1.0f - ss);
      }
    } else if (tmp1 <= 0.0f) {
      sq = c + 2.0f * e + f;
    } else {
      sq = e >= 0.0f ? f : e * (-e / c) + f;
    }
  } else if (t < 0.0f) {  // region 6
    float tmp0 = b + e, tmp1 = a + d;
    if (tmp1 > tmp0) {
      float numer = tmp1 - tmp0, denom = a - 2.0f * b + c;
      if (numer >= denom) {
        sq = c + 2.0f * e + f;
      } else {
        float tt = numer / denom;
        sq = inside(1.0f - tt, tt);
      }
    } else if (tmp1 <= 0.0f) {
      sq = a + 2.0f * d + f;
    } else {
      sq = d >= 0.0f ? f : d * (-d / a) + f;
    }
  } else {  // region 1
    // Only the edge from p1 to p2 is left, and numer / denom is the place on it. For (0,0,0),
    // (1,0,0), (0,1,0) and the point (1,1,0) it is 1 / 2, giving a squared distance of 0.5.
    float numer = c + e - b - d;
    if (numer <= 0.0f) {
      sq = c + 2.0f * e + f;
    } else {
      float denom = a - 2.0f * b + c;
      if (numer >= denom) {
        sq = a + 2.0f * d + f;
      } else {
        float ss = numer / denom;
        sq = inside(ss, 1.0f - ss);
      }
    }
  }
  // Rounding can push the sum slightly below zero for a point on the triangle.
  return sq < 0.0f ? 0.0f : sq;
}

// A sphere that exactly touches the triangle does not count as overlapping.
bool ProbeSphereTriStaticTest(const RwSphere* sphere, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2) {
  return ProbePtToTriDistanceSquare(&sphere->center, p0, p1, p2) < sphere->radius * sphere->radius;
}

void ProbeCalcFaceNormal(const ProbeRec_* mesh, int32_t tri, RwV3d* normal) {
  const ProbeTriangleRec_& t = mesh->triArr[tri];
  const RwV3d& p0 = mesh->vertArr[t.v0];
  const RwV3d& p1 = mesh->vertArr[t.v1];
  const RwV3d& p2 = mesh->vertArr[t.v2];
  *normal = Cross(Sub(p2, p1), Sub(p0, p1));
  VkeV3dNormalize(normal);
}

// Position only, no scale: a mesh is matched against the member's placement as a rigid body.
void ProbeRotateLineToObjSpace(VkeLine_* out, const VkeLine_* seg, const VkeTransformRec_* tf) {
  RwV3d origin = Sub(seg->origin, tf->posWs);
  RwV3d end{origin.x + seg->direction.x, origin.y + seg->direction.y, origin.z + seg->direction.z};
  // The conjugate undoes the rotation only for a unit quaternion. Turning both ends keeps the
  // segment's length, so a hit fraction found in the mesh holds for the world segment too.
  VkeQuat_ inv{{-tf->orientWs.imag.x, -tf->orientWs.imag.y, -tf->orientWs.imag.z}, tf->orientWs.real};
  VkeV3dVectQuatRot(&origin, &inv);
  VkeV3dVectQuatRot(&end, &inv);
  out->origin = origin;
  out->direction = Sub(end, origin);
}

// }======================================================================

// {====================================================================== box tree

void ProbeNodeBoxDecode(const ProbeNodeRec_* node, const RwV3d* parentCenter, const RwV3d* parentHalf,
                        RwV3d* center, RwV3d* half) {
  *center = RwV3d{parentCenter->x + node->centerX, parentCenter->y + node->centerY,
                  parentCenter->z + node->centerZ};
  *half = RwV3d{parentHalf->x * (static_cast<float>(node->extX + 1) * kInv255),
                parentHalf->y * (static_cast<float>(node->extY + 1) * kInv255),
                parentHalf->z * (static_cast<float>(node->extZ + 1) * kInv255)};
}

// Without the searches' + 1, an ext of 254 draws 254/255 of the parent's half size where the
// searches use all of it, and an ext of 0 draws a flat box.
void ProbeNodeBoxDecodeDrawn(const ProbeNodeRec_* node, const RwV3d* parentCenter, const RwV3d* parentHalf,
                             RwV3d* center, RwV3d* half) {
  *center = RwV3d{parentCenter->x + node->centerX, parentCenter->y + node->centerY,
                  parentCenter->z + node->centerZ};
  *half = RwV3d{parentHalf->x * (static_cast<float>(node->extX) * kInv255),
                parentHalf->y * (static_cast<float>(node->extY) * kInv255),
                parentHalf->z * (static_cast<float>(node->extZ) * kInv255)};
}

// Inner nodes follow only the children their flag announces: the load checked exactly those links,
// so a search never reads a child index that was not validated.
float ProbeSegTest(const ProbeRec_* mesh, int32_t node, const VkeLine_* seg, const RwV3d* parentCenter,
                   const RwV3d* parentHalf, float limit) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecode(n, parentCenter, parentHalf, &c, &e);
  if (!VkiProbeSegAabbCETest(seg, &c, &e)) return FLT_MAX;
  uint32_t count = n->flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      const ProbeTriangleRec_& t = mesh->triArr[mesh->nodeTriArr[n->leftChildIndex + i]];
      float hit;
      // Returns the first triangle hit below the limit in leaf order, which need not be the
      // nearest; this suits questions of whether anything is in the way.
      if (ProbeSegTriTest(seg, &mesh->vertArr[t.v0], &mesh->vertArr[t.v1], &mesh->vertArr[t.v2], &hit) &&
          hit < limit)
        return hit;
    }
    return FLT_MAX;
  }
  float result = FLT_MAX;
  if ((n->flag & PROBE_NODE_LEFT) != 0) {
    result = ProbeSegTest(mesh, n->leftChildIndex, seg, &c, &e, limit);
    // A child returns either a hit below the limit or FLT_MAX, so anything else here means the
    // left side had none.
    if (result < limit) return result;
  }
  if ((n->flag & PROBE_NODE_RIGHT) != 0) result = ProbeSegTest(mesh, n->rightChildIndex, seg, &c, &e, limit);
  return result;
}

void ProbeSegDetailTest(const ProbeRec_* mesh, int32_t node, VkeLine_* seg, const RwV3d* parentCenter,
                        const RwV3d* parentHalf, ProbeInfoRec_* info) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecode(n, parentCenter, parentHalf, &c, &e);
  if (!VkiProbeSegAabbCETest(seg, &c, &e)) return;
  uint32_t count = n->flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      int32_t tri = mesh->nodeTriArr[n->leftChildIndex + i];
      const ProbeTriangleRec_& t = mesh->triArr[tri];
      float hit;
      if (ProbeSegTriTest(seg, &mesh->vertArr[t.v0], &mesh->vertArr[t.v1], &mesh->vertArr[t.v2], &hit) &&
          hit < 1.0f) {
        // The caller's segment is cut to end at the hit, so later boxes and triangles are tested
        // against the shorter one and only a nearer hit counts. A hit at 0.5 and then one at 0.8
        // leave 0.4 of the original length.
        seg->direction = RwV3d{seg->direction.x * hit, seg->direction.y * hit, seg->direction.z * hit};
        info->triIndex = tri;
        info->flag |= PROBE_INFO_TRI;
      }
    }
    return;
  }
  if ((n->flag & PROBE_NODE_LEFT) != 0) ProbeSegDetailTest(mesh, n->leftChildIndex, seg, &c, &e, info);
  if ((n->flag & PROBE_NODE_RIGHT) != 0) ProbeSegDetailTest(mesh, n->rightChildIndex, seg, &c, &e, info);
}

// Gives the index of the first overlapping triangle met, not the closest one, or -1. The right
// child is searched only when the left found nothing.
int32_t ProbeSphereStaticFirstTest(const ProbeRec_* mesh, int32_t node, const RwSphere* sphere,
                                   const RwV3d* parentCenter, const RwV3d* parentHalf) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecode(n, parentCenter, parentHalf, &c, &e);
  VkeBBox_ box{{c.x + e.x, c.y + e.y, c.z + e.z}, {c.x - e.x, c.y - e.y, c.z - e.z}};
  if (!ProbeAabbSphereChk(&box, sphere)) return -1;
  uint32_t count = n->flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      int32_t tri = mesh->nodeTriArr[n->leftChildIndex + i];
      const ProbeTriangleRec_& t = mesh->triArr[tri];
      if (ProbeSphereTriStaticTest(sphere, &mesh->vertArr[t.v0], &mesh->vertArr[t.v1], &mesh->vertArr[t.v2]))
        return tri;
    }
    return -1;
  }
  int32_t found = -1;
  if ((n->flag & PROBE_NODE_LEFT) != 0)
    found = ProbeSphereStaticFirstTest(mesh, n->leftChildIndex, sphere, &c, &e);
  if (found < 0 && (n->flag & PROBE_NODE_RIGHT) != 0)
    found = ProbeSphereStaticFirstTest(mesh, n->rightChildIndex, sphere, &c, &e);
  return found;
}

// }======================================================================
