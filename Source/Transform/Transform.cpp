// The placed member's head: which kinds carry a transform, the accessor every module uses, the
// frame it drives and the placement block read at load.
#include <bit>

#include "Base/BeReader.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Transform/Transform.h"
#include "Source/Actor/Actor.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/World/World.h"

// Nothing to set up: the observer and the table of outward calls below get their starting values
// statically.
void VkiTransformModuleBoot() {}

void VkiTransformModuleQuit() {}

// The kinds whose objects start with a VkePlacedHeadRec_. VkiTransformGet casts on the strength of
// this list, so a kind may join it only if its object has that layout.
bool VkiTransformPlacedKindChk(uint32_t module) {
  switch (module) {
    case VKE_MODULE_ID_ACTOR:
    case VKE_MODULE_ID_AREA:
    case VKE_MODULE_ID_CAMERA:
    case VKE_MODULE_ID_LIGHT:
    case VKE_MODULE_ID_PARTICLE:
    case VKE_MODULE_ID_SPRITE3D:
    case VKE_MODULE_ID_TEAMPLYR:
    case VKE_MODULE_ID_TERRAIN:
      return true;
    default:
      return false;
  }
}

// Any other kind's object has no transform after its header: writing one there would corrupt it.
VkeTransformRec_* VkiTransformGet(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr || !VkiTransformPlacedKindChk(hdr->module)) return nullptr;
  return &reinterpret_cast<VkePlacedHeadRec_*>(hdr)->transform;
}

// Frame and matrix pointer change together, so the cached matrix belongs to the attached frame;
// null clears both. The previous frame is not destroyed here.
void VkiTransformFrameSet(VkeObjHdrRec_* hdr, RwFrame* frame) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) return;
  tf->rwFramePtr = frame;
  tf->rwMatrixPtr = frame != nullptr ? TransformSysFrameMatrixGet(frame) : nullptr;
}

// {====================================================================== observer and calls out

namespace {

TransformObserverFn gObserver = nullptr;

// Filled by position, so the order must follow the members of TransformOutOps_.
const TransformOutOps_ kTransformOutReal = {VkiWorldDbMbrUpdate, VkiPvsMbrMoved,
                                            VkePvsMbrPvsGet,     VkePvsMbrNodeGet,
                                            VkePvsNodeMbrChg,    VkiActorHierarchyMatrixGet};
const TransformOutOps_* gOut = &kTransformOutReal;

}  // namespace

TransformObserverFn TransformObserverSet(TransformObserverFn fn) {
  TransformObserverFn old = gObserver;
  gObserver = fn;
  return old;
}

void TransformObserve(TransformObservedCall_ call, uint32_t guid) {
  if (gObserver != nullptr) gObserver(call, guid);
}

// Keeps the pointer, not a copy, so the table must outlive its use. Null brings back the real
// table, which is why TransformOut can dereference gOut unchecked.
const TransformOutOps_* TransformOutOpsSet(const TransformOutOps_* ops) {
  const TransformOutOps_* old = gOut;
  gOut = ops != nullptr ? ops : &kTransformOutReal;
  return old;
}

const TransformOutOps_& TransformOut() {
  return *gOut;
}

// }======================================================================

// {====================================================================== placement at load

namespace {

// Reinterprets the bits instead of converting the number: 3F 80 00 00 loads as 0x3F800000, which
// is 1.0f.
float BeLoadF32(const uint8_t* p) {
  return std::bit_cast<float>(BeLoadU32(p));
}

RwV3d BeLoadV3d(const uint8_t* p) {
  return RwV3d{BeLoadF32(p), BeLoadF32(p + 4), BeLoadF32(p + 8)};
}

}  // namespace

// The caller must supply all 56 bytes; no length is passed. Each vector takes 12, so the three
// from offset 8 end at 44, and the last three fields of 4 bytes reach 56.
void VkiSpatialIoDecode(const uint8_t* b, VkiSpatialIoRec* io) {
  io->guidParentId = static_cast<int32_t>(BeLoadU32(b));
  io->parentBoneId = static_cast<int32_t>(BeLoadU32(b + 4));
  io->pos = BeLoadV3d(b + 8);
  io->orient = BeLoadV3d(b + 20);
  io->scale = BeLoadV3d(b + 32);
  io->guidBvhId = static_cast<int32_t>(BeLoadU32(b + 44));
  io->guidPvsId = static_cast<int32_t>(BeLoadU32(b + 48));
  io->pvsPriority = BeLoadF32(b + 52);
}

bool VkiSpatialIoRead(BeReader& reader, VkiSpatialIoRec* io) {
  uint8_t bytes[VKI_SPATIAL_IO_SIZE];
  reader.Bytes(bytes, sizeof bytes);
  // Checked before decoding, since after a short read the local buffer may hold bytes that were
  // not filled.
  if (!reader.Ok()) {
    *io = VkiSpatialIoRec{};
    return false;
  }
  VkiSpatialIoDecode(bytes, io);
  return true;
}

void VkiTransformSpatialApply(VkeObjHdrRec_* hdr, const VkiSpatialIoRec* io) {
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr || io == nullptr) return;
  hdr->guidPvsId = io->guidPvsId;
  hdr->pvsPriority = io->pvsPriority;
  hdr->pvsNode = VKE_PVS_NODE_NONE;
  tf->guidParentId = io->guidParentId;
  tf->parentBoneId = io->parentBoneId;
  tf->guidBvhId = io->guidBvhId;
  VkiTransformPosWsSet(hdr, &io->pos);
  VkiTransformAngOsSet(hdr, &io->orient);
  // Written straight to the field, so this line raises no sync flag itself, unlike a call to
  // VkiTransformScaleSet.
  tf->scale = io->scale;
}

// }======================================================================
