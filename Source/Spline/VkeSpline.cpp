// Spline sampling (position, direction, orientation at a ratio) and its three script globals.
#include <cmath>

#include "Source/Quat/Quat.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Spline/Spline.h"
#include "Source/Spline/SplineLocal.h"
#include "Source/V3d/V3d.h"

namespace {

RwV3d gPos;
RwV3d gTangent;
VkeQuat_ gOrient;

// Above 1 gives 1, below 0 gives 0, and NaN 0: a NaN segment index would be undefined.
float RatioClamp(float r) {
  if (r > 1.0f) return 1.0f;
  if (r >= 0.0f) return r;
  return 0.0f;
}

// The segment that ratio r falls in; r < 1 times (n - 1) never rounds up to n - 1.
uint32_t Segment(const SplineRec_* spline, float r) {
  return static_cast<uint32_t>(r * static_cast<float>(spline->cpCnt - 1));
}

}  // namespace

RwV3d* VkeSplinePosGet(uint32_t guid, float ratio) {
  SplineRec_* spline = SplineGet(guid);
  if (spline == nullptr) return &gPos;
  float r = RatioClamp(ratio);
  if (r >= 1.0f) {
    gPos = spline->cpList[spline->cpCnt - 1];
    return &gPos;
  }
  uint32_t s = Segment(spline, r);
  const float* knot = spline->knotVectList;
  float u = (r - knot[s]) / (knot[s + 1] - knot[s]);
  const RwV3d& cp = spline->cpList[s];
  const RwV3d& t = spline->tangentList[s];
  gPos = RwV3d{cp.x + u * t.x, cp.y + u * t.y, cp.z + u * t.z};
  return &gPos;
}

RwV3d* VkeSplineTangentGet(uint32_t guid, float ratio) {
  SplineRec_* spline = SplineGet(guid);
  if (spline == nullptr) return &gTangent;
  gTangent = spline->tangentList[Segment(spline, RatioClamp(ratio))];
  return &gTangent;
}

// Yaw about +Y towards the direction, then the pitch about +X turned by that yaw, pre-multiplied.
VkeQuat_* VkeSplineOrientGet(uint32_t guid, float ratio) {
  SplineRec_* spline = SplineGet(guid);
  if (spline == nullptr) return &gOrient;
  const RwV3d d = spline->tangentList[Segment(spline, RatioClamp(ratio))];
  static const RwV3d kUp{0.0f, 1.0f, 0.0f};
  VkeQuat_ q = *VkeQuatConvertFromAxisAngleRad(&kUp, std::atan2(d.x, d.z));
  RwV3d pitchAxis{1.0f, 0.0f, 0.0f};
  VkeV3dVectQuatRot(&pitchAxis, &q);
  float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  VkeQuatRotAxisAngleRad(&q, &pitchAxis, pitch);
  gOrient = q;
  return &gOrient;
}

void VkiSplineModuleRegister() {
  VkiScriptCallInReg(VkeSplinePosGet, "VkgSplinePosGet", "gf>v");
  VkiScriptCallInReg(VkeSplineTangentGet, "VkgSplineTangentGet", "gf>v");
  VkiScriptCallInReg(VkeSplineOrientGet, "VkgSplineOrientGet", "gf>q");
}
