// Splines: the load and unload callbacks of module 38.
#include "Source/Spline/Spline.h"

#include <cstdlib>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Spline/SplineLocal.h"
#include "Source/World/World.h"

namespace {

constexpr uint64_t kIoSize = 16;
constexpr uint64_t kPointSize = 12;

void SplineDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  SplineRec_* spline = reinterpret_cast<SplineRec_*>(hdr);
  std::free(spline->cpList);
  std::free(spline->knotVectList);
  std::free(spline->wList);
  std::free(spline->tangentList);
  std::free(spline);
}

// Knots are accumulated rather than computed as i / (n - 1): sampling depends on the exact floats
// (with 7 points knot 5 is 0.833333373, not 0.833333313).
void KnotsAndTangentsBuild(SplineRec_* spline) {
  uint32_t n = spline->cpCnt;
  float step = 1.0f / static_cast<float>(n - 1);
  spline->knotVectList[0] = 0.0f;
  for (uint32_t i = 1; i + 1 < n; ++i) spline->knotVectList[i] = spline->knotVectList[i - 1] + step;
  spline->knotVectList[n - 1] = 1.0f;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const RwV3d& a = spline->cpList[i];
    const RwV3d& b = spline->cpList[i + 1];
    spline->tangentList[i] = RwV3d{b.x - a.x, b.y - a.y, b.z - a.z};
  }
  spline->tangentList[n - 1] = spline->tangentList[n - 2];
}

// The world registers nothing at 0x8000 or above: refused before anything is built for it.
bool GuidFits(uint32_t guid) {
  if (guid < VKE_GUID_LIMIT) return true;
  VkLog(VK_LOG_ERROR, "spline %04x: an identifier of 0x8000 or above, which cannot be registered\n", guid);
  return false;
}

// Fewer than two points leave no segment to sample (and one would divide by zero), and the point
// array must fit in what is left of the member file.
bool CountFits(uint32_t guid, uint32_t cpCnt) {
  if (cpCnt < 2) {
    VkLog(VK_LOG_ERROR, "spline %04x: %u control points, at least 2 needed\n", guid, cpCnt);
    return false;
  }
  if (kIoSize + kPointSize * cpCnt > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "spline %04x: %u control points, more than its file holds\n", guid, cpCnt);
    return false;
  }
  return true;
}

uint32_t SplineCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  uint32_t type = r.U32();
  uint32_t cpCnt = r.U32();
  if (!r.Ok() || !GuidFits(guid) || !CountFits(guid, cpCnt)) return 0;
  SplineRec_* spline = static_cast<SplineRec_*>(std::calloc(1, sizeof(SplineRec_)));
  if (spline == nullptr) return 0;
  spline->objHdrRec.module = VKE_MODULE_ID_SPLINE;
  spline->objHdrRec.guidObj = guid;
  spline->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  spline->type = type;
  spline->cpCnt = cpCnt;
  spline->order = 2;
  spline->cpList = static_cast<RwV3d*>(std::calloc(cpCnt, sizeof(RwV3d)));
  if (spline->cpList != nullptr)
    for (uint32_t i = 0; i < cpCnt; ++i) spline->cpList[i] = r.V3d();
  spline->knotVectList = static_cast<float*>(std::calloc(cpCnt, sizeof(float)));
  spline->tangentList = static_cast<RwV3d*>(std::calloc(cpCnt, sizeof(RwV3d)));
  if (spline->cpList == nullptr || spline->knotVectList == nullptr || spline->tangentList == nullptr ||
      !r.Ok()) {
    SplineDestroy(&spline->objHdrRec);
    return 0;
  }
  KnotsAndTangentsBuild(spline);
  VkiWorldMbrSet(&spline->objHdrRec);
  return static_cast<uint32_t>(kIoSize + kPointSize * cpCnt);
}

const VkiWorldMbrIoRec_ kSplineIo = {SplineCreate, SplineDestroy};

}  // namespace

void VkiSplineModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SPLINE, &kSplineIo);
}

void VkiSplineModuleQuit() {}

SplineRec_* SplineGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SPLINE) return nullptr;
  return reinterpret_cast<SplineRec_*>(hdr);
}
