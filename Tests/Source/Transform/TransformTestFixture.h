// Fake placed members with stand-in frames in the registry, and recording stand-ins for the calls
// a sync makes into the quadtree, the visibility sets and the actors.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Rw/RwFrame.h"
#include "Source/Quat/Quat.h"
#include "Source/Transform/Transform.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/V3d/V3d.h"
#include "Tests/Source/World/WorldTestFixture.h"

inline std::vector<std::string> gTfLog;                            // calls out, in order
inline std::map<uint32_t, uint32_t> gTfPvsSet;                     // member -> its visibility set
inline std::map<uint32_t, int32_t> gTfPvsNode;                     // member -> its node
inline std::map<std::pair<uint32_t, int32_t>, RwMatrix> gTfBones;  // (actor, node) -> matrix

inline std::string TfStep(const char* what, uint32_t guid) {
  return WorldLogHex(what, guid);
}

inline const TransformOutOps_ kTfRecording = {
    [](VkeObjHdrRec_* hdr) { gTfLog.push_back(TfStep("db", hdr->guidObj)); },
    [](VkeObjHdrRec_* hdr) { gTfLog.push_back(TfStep("pvsmoved", hdr->guidObj)); },
    [](uint32_t guid) -> uint32_t { return gTfPvsSet.count(guid) ? gTfPvsSet[guid] : 0; },
    [](uint32_t guid) -> int32_t { return gTfPvsNode.count(guid) ? gTfPvsNode[guid] : 255; },
    [](uint32_t set, int32_t oldNode, int32_t newNode, uint32_t guid) {
      gTfLog.push_back("pvschg:" + std::to_string(set) + ":" + std::to_string(oldNode) + ":" +
                       std::to_string(newNode) + ":" + std::to_string(guid));
    },
    [](VkeObjHdrRec_* hdr, int32_t node) -> RwMatrix* {
      auto it = gTfBones.find({hdr->guidObj, node});
      return it == gTfBones.end() ? nullptr : &it->second;
    },
};

// Conversions observed, as "p2w:guid" and "w2p:guid"; syncs as "sync:guid".
inline std::vector<std::string> gTfSeen;
inline void TfObserve(TransformObservedCall_ call, uint32_t guid) {
  static const char* const kNames[] = {"sync", "p2w", "w2p"};
  gTfSeen.push_back(TfStep(kNames[call], guid));
}

class TransformFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    TransformOutOpsSet(&kTfRecording);
    TransformObserverSet(TfObserve);
    gTfLog.clear();
    gTfSeen.clear();
    gTfPvsSet.clear();
    gTfPvsNode.clear();
    gTfBones.clear();
  }
  void TearDown() override {
    WorldFixture::TearDown();
    TransformOutOpsSet(nullptr);
    for (RwFrame* f : frames_) RwFrameDestroy(f);
    frames_.clear();
  }

  // A registered placed member with an identity frame (none when withFrame is false), unit scale
  // and identity orientations; refs is its reference list, parentIndex the slot of its parent.
  VkeObjHdrRec_* Placed(uint32_t guid, std::vector<uint32_t> refs = {}, int32_t parentIndex = -1,
                        uint8_t module = VKE_MODULE_ID_ACTOR, bool withFrame = true) {
    // Each loaded member the list names holds one more reference, as the loader takes them.
    for (uint32_t ref : refs)
      if (VkeObjHdrRec_* held = VkiWorldMbrGet(ref)) ++held->refCount;
    VkeObjHdrRec_* hdr = FakeMbrMake(guid, std::move(refs), module);
    VkeTransformRec_* tf = VkiTransformGet(hdr);
    tf->scale = RwV3d{1.0f, 1.0f, 1.0f};
    tf->orientWs = tf->orientPs = VkeQuat_{{0.0f, 0.0f, 0.0f}, 1.0f};
    tf->guidParentId = parentIndex;
    hdr->guidPvsId = -1;
    if (withFrame) {
      RwFrame* f = RwFrameCreate();
      frames_.push_back(f);
      VkiTransformFrameSet(hdr, f);
    }
    return hdr;
  }
  static VkeTransformRec_* Tf(VkeObjHdrRec_* hdr) { return VkiTransformGet(hdr); }
  static uint32_t Flags(VkeObjHdrRec_* hdr) { return Tf(hdr)->syncFlags; }
  // The frame's modelling matrix.
  static RwMatrix& Frame(VkeObjHdrRec_* hdr) { return *Tf(hdr)->rwMatrixPtr; }

  std::vector<RwFrame*> frames_;
};

inline ::testing::AssertionResult V3dNear(const RwV3d& a, const RwV3d& b, float tol = 1e-4f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// The same rotation (q and -q turn alike).
inline ::testing::AssertionResult QuatNear(const VkeQuat_& a, const VkeQuat_& b, float tol = 1e-4f) {
  float d = a.imag.x * b.imag.x + a.imag.y * b.imag.y + a.imag.z * b.imag.z + a.real * b.real;
  float s = d < 0.0f ? -1.0f : 1.0f;
  if (V3dNear(a.imag, RwV3d{s * b.imag.x, s * b.imag.y, s * b.imag.z}, tol) &&
      std::fabs(a.real - s * b.real) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.imag.x << ", " << a.imag.y << ", " << a.imag.z << ", " << a.real << ") vs (" << b.imag.x
         << ", " << b.imag.y << ", " << b.imag.z << ", " << b.real << ")";
}

inline VkeQuat_ TfAxisAngle(RwV3d axis, float deg) {
  return *VkeQuatConvertFromAxisAngleDeg(&axis, deg);
}

// v turned by q.
inline RwV3d TfTurn(const VkeQuat_& q, RwV3d v) {
  VkeV3dVectQuatRot(&v, &q);
  return v;
}
