// The swept tests: a unit sphere moving against a triangle in radius units, the moving-sphere search
// of a mesh's tree, and the ellipsoid's collide and slide over the colliders under its path.
#include <cfloat>
#include <cmath>

#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

namespace {

// Finds the first contact of a moving sphere or ellipsoid with triangle meshes. Both public
// queries box the whole path, let the world walk call back for members, and descend each mesh's
// box tree to ProbeSphereTriTest, which works on a unit sphere after everything is divided by the
// radii. The sphere query keeps its best hit in the shared probeInfo; the ellipsoid query first
// gathers colliders in collisionPackage, then moves and slides through them, once for velocity and
// once for gravity. Both use shared state, so one query must end before the next begins.
constexpr float kVeryCloseDistance = 0.005f;
constexpr float kSlideStopSq = 0.000025f;  // kVeryCloseDistance squared
constexpr int32_t kSlideDepthMax = 5;      // levels 0 to 5

inline RwV3d Add(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline RwV3d Sub(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline RwV3d Scale(const RwV3d& a, float s) {
  return RwV3d{a.x * s, a.y * s, a.z * s};
}
inline RwV3d Mul(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.x * b.x, a.y * b.y, a.z * b.z};
}
// Takes a point into radius units, with Mul as the way back: radii (2, 1, 2) turn (4, 3, 2) into
// (2, 3, 1). No component of the divisor may be zero.
inline RwV3d Div(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.x / b.x, a.y / b.y, a.z / b.z};
}
inline RwV3d Cross(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(const RwV3d& a, const RwV3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline RwV3d Normalized(RwV3d v) {
  VkeV3dNormalize(&v);
  return v;
}

float SquaredLength(const RwV3d& v) {
  return Dot(v, v);
}

// The normal follows the winding p0, p1, p2, and equation[3] is minus its dot with p0. For a plane
// at z = 2 facing +z that is -2, so a point at z = 5 has the signed distance 3.
void CreatePlane(Plane_* plane, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2) {
  plane->normal = Normalized(Cross(Sub(*p1, *p0), Sub(*p2, *p0)));
  plane->origin = *p0;
  plane->equation[0] = plane->normal.x;
  plane->equation[1] = plane->normal.y;
  plane->equation[2] = plane->normal.z;
  plane->equation[3] = -Dot(plane->normal, *p0);
}

// The normal is taken as given and must already have unit length, or the signed distances come out
// scaled.
void CreatePlane2(Plane_* plane, const RwV3d* origin, const RwV3d* normal) {
  plane->normal = *normal;
  plane->origin = *origin;
  plane->equation[0] = normal->x;
  plane->equation[1] = normal->y;
  plane->equation[2] = normal->z;
  plane->equation[3] = -Dot(*normal, *origin);
}

bool IsPlaneFrontFacing(const Plane_* plane, const RwV3d* direction) {
  return Dot(plane->normal, *direction) <= 0.0f;
}

float PlaneSignedDistanceTo(const Plane_* plane, const RwV3d* point) {
  return Dot(*point, plane->normal) + plane->equation[3];
}

// Seen from a point inside, the three edges turn the same way, so the crosses agree in direction.
// They are compared with each other and not with a normal, which makes the winding irrelevant.
bool CheckPointInTriangle(const RwV3d* point, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2) {
  RwV3d u = Sub(*p0, *point), w1 = Sub(*p1, *point), w2 = Sub(*p2, *point);
  RwV3d k1 = Cross(u, w1), k2 = Cross(w1, w2), k3 = Cross(w2, u);
  return Dot(k1, k2) >= 0.0f && Dot(k1, k3) >= 0.0f;
}

}  // namespace

// With a = 0 (no movement) both roots are 0/0: NaN fails every comparison, so there is no root.
bool GetLowestRoot(float a, float b, float c, float maxR, float* root) {
  float det = b * b - 4.0f * a * c;
  if (det < 0.0f) return false;
  float sqrtD = std::sqrt(det);
  float r1 = (-b - sqrtD) / (2.0f * a);
  float r2 = (-b + sqrtD) / (2.0f * a);
  // A negative a, as the edge sweep passes, puts the larger root first. With a = -1, b = 1, c =
  // -0.24 the formulas give 0.6 and then 0.4, and the swap restores the order.
  if (r1 > r2) {
    float tmp = r2;
    r2 = r1;
    r1 = tmp;
  }
  // Callers pass their best time so far as maxR, so only an earlier contact is accepted. The
  // larger root matters only when the smaller is at or before the start.
  if (r1 > 0.0f && r1 < maxR) {
    *root = r1;
    return true;
  }
  if (r2 > 0.0f && r2 < maxR) {
    *root = r2;
    return true;
  }
  return false;
}

// Taking the smaller and larger of both ends lets the movement have any sign: from x = 0 with
// movement -3 and radius 1 the box spans -4 to 1.
void ProbeCreateAabbFromSweptSphere(VkeBBox_* box, const RwV3d* origin, const RwV3d* radii,
                                    const RwV3d* vel) {
  RwV3d end = Add(*origin, *vel);
  box->sup = RwV3d{std::fmax(origin->x, end.x) + radii->x, std::fmax(origin->y, end.y) + radii->y,
                   std::fmax(origin->z, end.z) + radii->z};
  box->inf = RwV3d{std::fmin(origin->x, end.x) - radii->x, std::fmin(origin->y, end.y) - radii->y,
                   std::fmin(origin->z, end.z) - radii->z};
}

// Expects base point, velocity and corners in radius units and currentCollider set, since a hit is
// carried to world space through that collider's transform. The packet changes only when this
// triangle is hit nearer than what it already holds.
void ProbeSphereTriTest(CollisionPacket_* packet, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2) {
  Plane_ plane;
  CreatePlane(&plane, p0, p1, p2);
  if (!IsPlaneFrontFacing(&plane, &packet->normalizedVelocity)) return;
  const RwV3d& base = packet->basePoint;
  const RwV3d& vel = packet->velocity;
  float signedDist = PlaneSignedDistanceTo(&plane, &base);
  float nDotV = Dot(plane.normal, vel);
  float t0 = 0.0f;
  bool embedded = false;
  // Movement almost parallel to the plane would divide by nearly zero below. The sphere then
  // either stays clear of the plane for the whole move, or already cuts it and can only run into
  // an edge or corner.
  if (std::fabs(nDotV) < 1e-5f) {
    if (std::fabs(signedDist) >= 1.0f) return;
    embedded = true;
  } else {
    // These are the times at which the center is 1 behind and 1 in front of the plane. With
    // distance 3 and nDotV -4 they are 1 and 0.5; the swap makes t0 = 0.5 the first touch.
    t0 = (-1.0f - signedDist) / nDotV;
    float t1 = (1.0f - signedDist) / nDotV;
    if (t0 > t1) {
      float tmp = t1;
      t1 = t0;
      t0 = tmp;
    }
    if (t0 > 1.0f || t1 < 0.0f) return;
    // A sphere already cutting the plane touched it before the move began, so its contact is taken
    // at the start.
    if (t0 < 0.0f) t0 = 0.0f;
    if (t0 > 1.0f) t0 = 1.0f;
  }
  RwV3d point{};
  bool found = false;
  float t = 1.0f;
  if (!embedded) {
    // The sphere's point facing the plane lies one unit from the center against the normal.
    RwV3d contact = Add(Sub(base, plane.normal), Scale(vel, t0));
    if (CheckPointInTriangle(&contact, p0, p1, p2)) {
      found = true;
      t = t0;
      point = contact;
    }
  }
  // Corners and edges are tried only without a face contact. They share t, which starts at the end
  // of the move and shrinks with every hit, so each later candidate has to be earlier.
  if (!found) {
    float velSq = SquaredLength(vel);
    float root;
    const RwV3d* corners[3] = {p0, p1, p2};
    for (const RwV3d* p : corners) {
      // Solves for the time when the center is exactly 1 from the corner. A corner 3 ahead with
      // speed 4 gives a = 16, b = -24, c = 8 and the roots 0.5 and 1; at 0.5 the center has moved
      // 2.
      float b = 2.0f * Dot(vel, Sub(base, *p));
      float c = SquaredLength(Sub(*p, base)) - 1.0f;
      if (GetLowestRoot(velSq, b, c, t, &root)) {
        t = root;
        found = true;
        point = *p;
      }
    }
    const RwV3d* edges[3][2] = {{p0, p1}, {p1, p2}, {p2, p0}};
    for (auto& edge : edges) {
      RwV3d e = Sub(*edge[1], *edge[0]);
      RwV3d w = Sub(*edge[0], base);
      float eSq = SquaredLength(e), eDotV = Dot(e, vel), eDotW = Dot(e, w);
      // The same condition for the distance to the edge's infinite line, multiplied through by eSq
      // to avoid a division. An edge of zero length makes all three terms 0, which yields no root,
      // so the division by eSq below is not reached.
      float a = eSq * -velSq + eDotV * eDotV;
      float b = eSq * (2.0f * Dot(vel, w)) - 2.0f * eDotV * eDotW;
      float c = eSq * (1.0f - SquaredLength(w)) + eDotW * eDotW;
      if (GetLowestRoot(a, b, c, t, &root)) {
        float f = (eDotV * root - eDotW) / eSq;
        // The line may be touched beyond the edge's ends; such a root is dropped, as the corners
        // were swept above.
        if (f >= 0.0f && f <= 1.0f) {
          t = root;
          found = true;
          point = Add(*edge[0], Scale(e, f));
        }
      }
    }
  }
  if (!found) return;
  float distance = t * std::sqrt(SquaredLength(vel));
  // The strict comparison keeps the first of two equally near contacts.
  if (packet->foundCollision == 0 || distance < packet->nearestDistance) {
    packet->nearestDistance = distance;
    packet->foundCollision = 1;
    const VkeTransformRec_* tf = packet->colliderTransformArr[packet->currentCollider];
    // Rotation and translation hold only in real lengths, so the point leaves radius units first
    // and returns to them last.
    RwV3d world = Mul(point, packet->eRadius);
    VkeV3dVectQuatRot(&world, &tf->orientWs);
    packet->intersectionPoint = Div(Add(world, tf->posWs), packet->eRadius);
  }
}

namespace {

// {====================================================================== moving sphere

void SweptFirstTest(const ProbeRec_* mesh, int32_t node, const RwV3d* local, const VkeBBox_* sweptBox,
                    CollisionPacket_* packet, const RwV3d* parentCenter, const RwV3d* parentHalf) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecode(n, parentCenter, parentHalf, &c, &e);
  VkeBBox_ box{{c.x + e.x, c.y + e.y, c.z + e.z}, {c.x - e.x, c.y - e.y, c.z - e.z}};
  // The boxes are compared in the mesh's real lengths; only the triangles of a leaf are scaled to
  // radius units.
  if (!VkiProbeAabbAabbTest(&box, sweptBox)) return;
  uint32_t count = n->flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    float r = probeInfo.sphere.radius;
    for (uint32_t i = 0; i < count; ++i) {
      int32_t tri = mesh->nodeTriArr[n->leftChildIndex + i];
      const ProbeTriangleRec_& t = mesh->triArr[tri];
      packet->basePoint = Scale(*local, 1.0f / r);
      // The packet is cleared for each triangle because the best hit over triangles and members
      // lives in probeInfo.colDistance instead.
      packet->foundCollision = 0;
      packet->nearestDistance = FLT_MAX;
      RwV3d a = Scale(mesh->vertArr[t.v0], 1.0f / r), b = Scale(mesh->vertArr[t.v1], 1.0f / r),
            cc = Scale(mesh->vertArr[t.v2], 1.0f / r);
      ProbeSphereTriTest(packet, &a, &b, &cc);
      // The distance is in radius units: a travel of 2 with radius 0.5 counts as 4. On a tie the
      // later triangle wins.
      if (packet->foundCollision != 0 && packet->nearestDistance <= probeInfo.colDistance) {
        probeInfo.colDistance = packet->nearestDistance;
        probeInfo.triIndex = tri;
      }
    }
    return;
  }
  if ((n->flag & PROBE_NODE_LEFT) != 0)
    SweptFirstTest(mesh, n->leftChildIndex, local, sweptBox, packet, &c, &e);
  if ((n->flag & PROBE_NODE_RIGHT) != 0)
    SweptFirstTest(mesh, n->rightChildIndex, local, sweptBox, packet, &c, &e);
}

void ProbeSphereSweptFirstTest(const ProbeRec_* mesh, const VkeTransformRec_* tf, const RwV3d* local) {
  float r = probeInfo.sphere.radius;
  RwV3d radii{r, r, r};
  VkeBBox_ sweptBox;
  ProbeCreateAabbFromSweptSphere(&sweptBox, local, &radii, &probeInfo.vel);
  // One packet for the whole search, its per-triangle fields set afresh before each sweep: the
  // queries are not re-entrant, and a full packet per triangle would be 4 KiB to clear each time.
  static CollisionPacket_ sweptPacket;
  CollisionPacket_* packet = &sweptPacket;
  packet->eRadius = radii;
  packet->velocity = Scale(probeInfo.vel, 1.0f / r);
  packet->normalizedVelocity = probeInfo.velDir;
  packet->colliderCnt = 1;
  packet->currentCollider = 0;
  packet->colliderTransformArr[0] = tf;
  packet->colliderProbeArr[0] = mesh;
  SweptFirstTest(mesh, 0, local, &sweptBox, packet, &mesh->center, &mesh->extent);
}

void ProbeSphereSweptFirstTestProcObjCb(VkeObjHdrRec_* hdr, void* userData) {
  ProbeInfoRec_* info = static_cast<ProbeInfoRec_*>(userData);
  if (hdr->guidObj == info->excludeGuid) return;
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(hdr);
  if (mesh == nullptr || mesh->type != 1) return;
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  // Reset for each member, so an index of 0 or more after the search means that this member
  // matched or beat the best distance so far, and only then do guidObj and the normal change.
  info->triIndex = -1;
  info->objPtr = hdr;
  info->objTransformPtr = tf;
  RwV3d local = Sub(info->sphere.center, tf->posWs);
  ProbeSphereSweptFirstTest(mesh, tf, &local);
  if (info->triIndex >= 0 && info->triIndex <= 65535) {
    info->guidObj = hdr->guidObj;
    const ProbeTriangleRec_& t = mesh->triArr[info->triIndex];
    const RwV3d& p0 = mesh->vertArr[t.v0];
    info->colNormal = Normalized(Cross(Sub(mesh->vertArr[t.v1], p0), Sub(mesh->vertArr[t.v2], p0)));
  }
}

// }======================================================================

// {====================================================================== ellipsoid

CollisionPacket_ collisionPackage;

// Unlike the sphere search this leaves foundCollision alone, so the nearest contact builds up over
// triangles, nodes and colliders until the slide loop clears it for its next level.
void ProbeElipsoidTest(const ProbeRec_* mesh, int32_t node, CollisionPacket_* packet,
                       const RwV3d* parentCenter, const RwV3d* parentHalf) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecode(n, parentCenter, parentHalf, &c, &e);
  VkeBBox_ box{{c.x + e.x, c.y + e.y, c.z + e.z}, {c.x - e.x, c.y - e.y, c.z - e.z}};
  if (!VkiProbeAabbAabbTest(&box, &packet->aabb)) return;
  uint32_t count = n->flag & PROBE_NODE_TRI_MASK;
  if (count != 0) {
    const RwV3d& r = packet->eRadius;
    for (uint32_t i = 0; i < count; ++i) {
      const ProbeTriangleRec_& t = mesh->triArr[mesh->nodeTriArr[n->leftChildIndex + i]];
      RwV3d a = Div(mesh->vertArr[t.v0], r), b = Div(mesh->vertArr[t.v1], r),
            cc = Div(mesh->vertArr[t.v2], r);
      ProbeSphereTriTest(packet, &a, &b, &cc);
    }
    return;
  }
  if ((n->flag & PROBE_NODE_LEFT) != 0) ProbeElipsoidTest(mesh, n->leftChildIndex, packet, &c, &e);
  if ((n->flag & PROBE_NODE_RIGHT) != 0) ProbeElipsoidTest(mesh, n->rightChildIndex, packet, &c, &e);
}

// Each level's remaining movement slides along the plane tangent at the contact; the levels are a
// loop, bounded as the recursion they stand for.
RwV3d ProbeElipsoidTestAndSlide(CollisionPacket_* packet, RwV3d p, RwV3d v, int32_t depth) {
  for (;; ++depth) {
    // After the sixth level the position reached is returned and the remaining movement is
    // dropped.
    if (depth > kSlideDepthMax) return p;
    packet->foundCollision = 0;
    // The turn into each collider's frame needs real lengths, so the step leaves radius units here
    // and is divided again per collider.
    VkeLine_ world{Mul(p, packet->eRadius), Mul(v, packet->eRadius)};
    for (int32_t i = 0; i < packet->colliderCnt; ++i) {
      VkeLine_ local;
      ProbeRotateLineToObjSpace(&local, &world, packet->colliderTransformArr[i]);
      ProbeCreateAabbFromSweptSphere(&packet->aabb, &local.origin, &packet->eRadius, &local.direction);
      packet->velocity = Div(local.direction, packet->eRadius);
      packet->basePoint = Div(local.origin, packet->eRadius);
      packet->normalizedVelocity = Normalized(packet->velocity);
      packet->currentCollider = i;
      const ProbeRec_* mesh = packet->colliderProbeArr[i];
      ProbeElipsoidTest(mesh, 0, packet, &mesh->center, &mesh->extent);
    }
    // The collider loop left these fields in the last collider's frame; the steps below need them
    // in world axes.
    packet->velocity = v;
    packet->normalizedVelocity = Normalized(v);
    packet->basePoint = p;
    if (packet->foundCollision == 0) return Add(p, v);
    RwV3d destination = Add(p, v);
    RwV3d newBase = p;
    // Stops 0.005 short of the contact, so a hit at 0.205 advances by 0.2. The contact point moves
    // back by the same amount, which keeps the direction from it to the center, the slide normal,
    // unchanged.
    if (packet->nearestDistance >= kVeryCloseDistance) {
      newBase = Add(packet->basePoint,
                    Scale(packet->normalizedVelocity, packet->nearestDistance - kVeryCloseDistance));
      packet->intersectionPoint =
          Sub(packet->intersectionPoint, Scale(packet->normalizedVelocity, kVeryCloseDistance));
    }
    RwV3d slideNormal = Normalized(Sub(newBase, packet->intersectionPoint));
    Plane_ slidingPlane;
    CreatePlane2(&slidingPlane, &packet->intersectionPoint, &slideNormal);
    // Dropping the intended end point onto the tangent plane removes the part of the movement that
    // runs into the surface.
    RwV3d newDestination =
        Sub(destination, Scale(slideNormal, PlaneSignedDistanceTo(&slidingPlane, &destination)));
    RwV3d newVelocity = Sub(newDestination, packet->intersectionPoint);
    if (SquaredLength(newVelocity) < kSlideStopSq) return newBase;
    p = newBase;
    v = newVelocity;
  }
}

void ProbeElipsoidTestProcObjCb(VkeObjHdrRec_* hdr, void* userData) {
  CollisionPacket_* packet = static_cast<CollisionPacket_*>(userData);
  // Once the arrays are full, further members under the path are left out of the test.
  if (packet->colliderCnt >= PROBE_COLLIDER_MAX) return;
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(hdr);
  if (mesh == nullptr || mesh->type != 1) return;
  packet->colliderTransformArr[packet->colliderCnt] = VkiTransformGet(hdr);
  packet->colliderProbeArr[packet->colliderCnt] = mesh;
  ++packet->colliderCnt;
}

// }======================================================================

}  // namespace

uint32_t VkeProbeSphereSweptTest(const RwV3d* position, float radius, const RwV3d* velocity) {
  // The previous result is cleared before the arguments are checked, so a call with a null pointer
  // also leaves no old hit behind; guidObj 0 stands for no hit.
  probeInfo.flag = 0;
  probeInfo.guidObj = 0;
  probeInfo.colFactor = 1.0f;
  probeInfo.colDistance = FLT_MAX;
  probeInfo.excludeGuid = 0;
  if (position == nullptr || velocity == nullptr) return 0;
  probeInfo.sphere = RwSphere{*position, radius};
  probeInfo.vel = *velocity;
  // A zero movement has no direction to normalize and is kept as it is; the sweep then finds no
  // root and reports no hit.
  probeInfo.velDir = SquaredLength(*velocity) > 0.0f ? Normalized(*velocity) : *velocity;
  RwV3d radii{radius, radius, radius};
  VkeBBox_ box;
  ProbeCreateAabbFromSweptSphere(&box, position, &radii, velocity);
  VkiWorldDbWalk(&box, nullptr, ProbeSphereSweptFirstTestProcObjCb, &probeInfo);
  return probeInfo.guidObj;
}

// The result points into the shared packet, so the next call overwrites it. It is null when any
// argument is null.
RwV3d* VkeProbeElipsoidTest(const RwV3d* position, const RwV3d* radii, const RwV3d* velocity,
                            const RwV3d* gravity) {
  CollisionPacket_* packet = &collisionPackage;
  if (position == nullptr || radii == nullptr || velocity == nullptr || gravity == nullptr) return nullptr;
  packet->colliderCnt = 0;
  // One box around the combined movement gathers the colliders used by both passes.
  RwV3d move = Add(*velocity, *gravity);
  ProbeCreateAabbFromSweptSphere(&packet->aabb, position, radii, &move);
  VkiWorldDbWalk(&packet->aabb, nullptr, ProbeElipsoidTestProcObjCb, packet);
  if (packet->colliderCnt == 0) {
    packet->finalPosition = Add(Add(*position, *velocity), *gravity);
    return &packet->finalPosition;
  }
  packet->eRadius = *radii;
  packet->nearestDistance = 1.0f;
  RwV3d p = ProbeElipsoidTestAndSlide(packet, Div(*position, *radii), Div(*velocity, *radii), 0);
  // Gravity starts from where the velocity pass ended, with its own full set of slide levels.
  p = ProbeElipsoidTestAndSlide(packet, p, Div(*gravity, *radii), 0);
  packet->finalPosition = Mul(p, *radii);
  return &packet->finalPosition;
}
