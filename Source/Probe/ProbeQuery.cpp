// The segment and static-sphere queries over the world, the shared hit record and the getters that
// work out distance, factor, normal and slide vector from it only when asked.
#include <cfloat>
#include <cmath>

#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/V3d/V3d.h"
#include "Source/World/World.h"

ProbeInfoRec_ probeInfo;

namespace {

// Re-slides of the slide getter: six levels in all, as the ellipsoid's slide.
constexpr int32_t kSlideLevels = 6;
constexpr float kSlideMinLength = 0.1f;

inline float Dot(const RwV3d& a, const RwV3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

VkeBBox_ MeshBox(const ProbeRec_* mesh) {
  const RwV3d& c = mesh->center;
  const RwV3d& e = mesh->extent;
  return VkeBBox_{{c.x + e.x, c.y + e.y, c.z + e.z}, {c.x - e.x, c.y - e.y, c.z - e.z}};
}

void ProbeSegTestProcObjCb(VkeObjHdrRec_* hdr, VkeLine_* seg, void*, void* userData) {
  ProbeInfoRec_* info = static_cast<ProbeInfoRec_*>(userData);
  if (hdr->guidObj == info->excludeGuid) return;
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(hdr);
  if (mesh == nullptr) return;
  VkeLine_ local;
  ProbeRotateLineToObjSpace(&local, seg, VkiTransformGet(hdr));
  if (mesh->type == 1) {
    float t = ProbeSegTest(mesh, 0, &local, &mesh->center, &mesh->extent, 1.0f);
    if (t < 1.0f) {
      seg->direction = RwV3d{seg->direction.x * t, seg->direction.y * t, seg->direction.z * t};
      info->guidObj = hdr->guidObj;
    }
  } else {
    VkeBBox_ box = MeshBox(mesh);
    if (VkiProbeSegAabbTest(&local, &box)) info->guidObj = hdr->guidObj;
  }
}

void ProbeSphereStaticFirstTestProcObjCb(VkeObjHdrRec_* hdr, void* userData) {
  ProbeInfoRec_* info = static_cast<ProbeInfoRec_*>(userData);
  if (hdr->guidObj == info->excludeGuid) return;
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(hdr);
  if (mesh == nullptr) return;
  const RwV3d& pos = VkiTransformGet(hdr)->posWs;
  RwSphere local{
      {info->sphere.center.x - pos.x, info->sphere.center.y - pos.y, info->sphere.center.z - pos.z},
      info->sphere.radius};
  if (mesh->type == 1) {
    int32_t tri = ProbeSphereStaticFirstTest(mesh, 0, &local, &mesh->center, &mesh->extent);
    if (tri < 0 || tri > 65535) return;
    info->guidObj = hdr->guidObj;
    info->triIndex = tri;
    const ProbeTriangleRec_& t = mesh->triArr[tri];
    RwV3d e0 =
        RwV3d{mesh->vertArr[t.v1].x - mesh->vertArr[t.v0].x, mesh->vertArr[t.v1].y - mesh->vertArr[t.v0].y,
              mesh->vertArr[t.v1].z - mesh->vertArr[t.v0].z};
    RwV3d e1 =
        RwV3d{mesh->vertArr[t.v2].x - mesh->vertArr[t.v0].x, mesh->vertArr[t.v2].y - mesh->vertArr[t.v0].y,
              mesh->vertArr[t.v2].z - mesh->vertArr[t.v0].z};
    VkiV3dProductCross(&info->colNormal, &e0, &e1);
    VkeV3dNormalize(&info->colNormal);
  } else {
    VkeBBox_ box = MeshBox(mesh);
    if (!ProbeAabbSphereChk(&box, &local)) return;
    info->guidObj = hdr->guidObj;
    // The query's world centre against the mesh's stored centre: the two frames agree only for a
    // member at the origin, as stored meshes are used in their own coordinates.
    info->colNormal = RwV3d{info->sphere.center.x - mesh->center.x, info->sphere.center.y - mesh->center.y,
                            info->sphere.center.z - mesh->center.z};
    VkeV3dNormalize(&info->colNormal);
  }
}

// The member, its transform and its mesh, looked up by identifier on every call so that a result
// outlives neither of them: false when any is gone.
bool ProbePrepareCache(ProbeInfoRec_* info) {
  info->objPtr = VkiWorldMbrGet(info->guidObj);
  info->objTransformPtr = VkiTransformGet(info->objPtr);
  info->probePtr = ProbeMeshOfMbrGet(info->objPtr);
  info->flag |= PROBE_INFO_CACHED;
  return info->objTransformPtr != nullptr && info->probePtr != nullptr;
}

}  // namespace

uint32_t VkeProbeLineSegTestExclude(const RwV3d* origin, const RwV3d* direction, uint32_t exclude) {
  probeInfo.flag = 0;
  probeInfo.guidObj = 0;
  probeInfo.colFactor = 1.0f;
  probeInfo.excludeGuid = exclude;
  if (origin == nullptr || direction == nullptr) return 0;
  probeInfo.line = VkeLine_{*origin, *direction};
  probeInfo.originalLine = probeInfo.line;
  VkiWorldDbWalkSegTest(&probeInfo.line, nullptr, nullptr, ProbeSegTestProcObjCb, &probeInfo);
  return probeInfo.guidObj;
}

uint32_t VkeProbeLineSegTest(const RwV3d* origin, const RwV3d* direction) {
  return VkeProbeLineSegTestExclude(origin, direction, 0);
}

uint32_t VkeProbeSphereStaticTestExclude(const RwV3d* center, float radius, uint32_t exclude) {
  probeInfo.flag = 0;
  probeInfo.guidObj = 0;
  probeInfo.colFactor = 1.0f;
  probeInfo.excludeGuid = exclude;
  if (center == nullptr) return 0;
  probeInfo.sphere = RwSphere{*center, radius};
  VkeBBox_ box{{center->x + radius, center->y + radius, center->z + radius},
               {center->x - radius, center->y - radius, center->z - radius}};
  VkiWorldDbWalk(&box, nullptr, ProbeSphereStaticFirstTestProcObjCb, &probeInfo);
  return probeInfo.guidObj;
}

float VkeProbeCbDistUnitsGet() {
  ProbeInfoRec_* info = &probeInfo;
  if (info->guidObj == 0 || !ProbePrepareCache(info)) return 0.0f;
  if ((info->flag & PROBE_INFO_DIST) == 0) {
    const ProbeRec_* mesh = info->probePtr;
    VkeLine_ local;
    ProbeRotateLineToObjSpace(&local, &info->originalLine, info->objTransformPtr);
    if (mesh->type == 1) {
      info->triIndex = -1;
      ProbeSegDetailTest(mesh, 0, &local, &mesh->center, &mesh->extent, info);
      info->colDistance = VkeV3dLength(&local.direction);
    } else {
      VkeBBox_ box = MeshBox(mesh);
      ProbeLineSegAabbTest(&box, &local, info);
    }
    info->flag |= PROBE_INFO_DIST;
  }
  return info->colDistance;
}

float VkeProbeCbDistFactorGet() {
  ProbeInfoRec_* info = &probeInfo;
  if (info->guidObj == 0 || !ProbePrepareCache(info)) return 0.0f;
  if ((info->flag & PROBE_INFO_FACTOR) == 0) {
    if ((info->flag & PROBE_INFO_DIST) == 0) VkeProbeCbDistUnitsGet();
    if (info->probePtr->type == 1)
      info->colFactor = info->colDistance / VkeV3dLength(&info->originalLine.direction);
    info->flag |= PROBE_INFO_FACTOR;
  }
  return info->colFactor;
}

RwV3d* VkeProbeCbNormalGet() {
  ProbeInfoRec_* info = &probeInfo;
  if (info->guidObj == 0 || !ProbePrepareCache(info)) return nullptr;
  if ((info->flag & PROBE_INFO_NORMAL) != 0) return &info->colNormal;
  if ((info->flag & PROBE_INFO_DIST) == 0) VkeProbeCbDistUnitsGet();
  if ((info->flag & PROBE_INFO_NORMAL) != 0) return &info->colNormal;
  if ((info->flag & PROBE_INFO_TRI) == 0) return nullptr;
  ProbeCalcFaceNormal(info->probePtr, info->triIndex, &info->colNormal);
  info->flag |= PROBE_INFO_NORMAL;
  return &info->colNormal;
}

// Each re-slide asks a new segment query along the slid velocity, from the first query's origin to
// origin + velocity: the path the slid movement takes. Starting it at origin + velocity instead
// would skip what lies between and test only space beyond the move. Facing walls can hand the
// velocity back and forth for ever, so the levels are bounded.
RwV3d* VkeProbeCbSlideVectorGet(RwV3d* velocity) {
  if (velocity == nullptr) return nullptr;
  const RwV3d* n = VkeProbeCbNormalGet();
  if (n == nullptr) return nullptr;
  RwV3d v = *velocity;
  for (int32_t level = 1;; ++level) {
    float d = Dot(v, *n);
    v = RwV3d{v.x - d * n->x, v.y - d * n->y, v.z - d * n->z};
    if (level >= kSlideLevels || VkeV3dLength(&v) == 0.0f) break;
    RwV3d origin = probeInfo.originalLine.origin;
    if (VkeProbeLineSegTest(&origin, &v) == 0) break;
    n = VkeProbeCbNormalGet();
    if (n == nullptr) break;
  }
  if (VkeV3dLength(&v) < kSlideMinLength) v = RwV3d{0.0f, 0.0f, 0.0f};
  *velocity = v;
  return velocity;
}

RwV3d* VkeProbeSphereCbNormalGet() {
  return &probeInfo.colNormal;
}
