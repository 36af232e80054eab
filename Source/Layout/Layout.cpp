// Layouts: the load and unload callbacks of module 15. Loading the layout re-places its members.
#include "Source/Layout/Layout.h"

#include <cstdlib>

#include "Base/Log.h"
#include "Source/Actor/Actor.h"
#include "Source/Common/BeStream.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Quat/Quat.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"

namespace {

constexpr uint32_t kIoSize = 16;
constexpr uint32_t kMbrIoSize = 52;

struct LayoutMbrIoRec_ {
  int32_t guidMbrId;
  int32_t attached;
  uint32_t parentGuid;
  int32_t boneId;
  RwV3d pos;
  RwV3d pyr;
  RwV3d scale;
};

bool MbrIoRead(BeReader& r, LayoutMbrIoRec_* io) {
  io->guidMbrId = r.S32();
  io->attached = r.S32();
  io->parentGuid = r.U32();
  io->boneId = r.S32();
  io->pos = r.V3d();
  io->pyr = r.V3d();
  io->scale = r.V3d();
  return r.Ok();
}

// Hangs the member from the parent. The bind-pose correction needs a parent actor and a parent
// slot the member's own record reserved; without them the member keeps the placement alone.
void Attach(VkeObjHdrRec_* hdr, VkeTransformRec_* tf, const LayoutMbrIoRec_& io) {
  const uint32_t guid = hdr->guidObj;
  const bool slotReserved = tf->guidParentId >= 0 && tf->guidParentId < hdr->refQty;
  tf->parentBoneId = io.boneId;
  VkiWorldMbrRefGuidSet(hdr, tf->guidParentId, io.parentGuid);  // may load the parent
  VkeTransformPosPsSet(guid, &io.pos);
  VkeTransformScaleSet(guid, &io.scale);
  VkeTransformAngPsSet(guid, &io.pyr);
  VkeObjHdrRec_* parent = VkiWorldMbrGet(io.parentGuid);
  if (!slotReserved || parent == nullptr || parent->module != VKE_MODULE_ID_ACTOR) return;
  const RwMatrix* ibm = VkiActorHierarchyMatrixIbmGet(parent, io.boneId);
  VkeTransformRec_* placed = VkiTransformGet(VkiWorldMbrGet(guid));
  if (ibm == nullptr || placed == nullptr) return;
  // The bind pose first: orientPs = orientPs (x) q(ibm), still pending as a parent-space edit.
  const VkeQuat_ bind = *VkeQuatConvertFromMatrix(ibm);
  placed->orientPs = *VkeQuatProductCross(&placed->orientPs, &bind);
}

// A member placed twice keeps one listing per node: every listing in its former set goes first.
void PvsMove(VkeObjHdrRec_* hdr, uint32_t guidLayoutPvs, const RwV3d& pos) {
  const uint32_t guidOld = VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId);
  if (guidOld != 0) VkiPvsMbrDelAll(guidOld, hdr->guidObj);
  VkiWorldMbrRefGuidSet(hdr, hdr->guidPvsId, guidLayoutPvs);
  if (guidLayoutPvs == 0) return;
  if (hdr->module == VKE_MODULE_ID_TERRAIN) {
    VkiTerrainPvsInit(hdr);
    return;
  }
  const int32_t node = VkePvsNodeNearestFind(guidLayoutPvs, &pos);
  VkePvsNodeMbrAdd(guidLayoutPvs, node, hdr->guidObj, hdr->pvsPriority, 0);
  hdr->pvsNode = static_cast<uint8_t>(node);
}

// Every step writes the member's transform, so a member that is not of a placed kind counts as
// missing, as one that is not loaded does.
bool Place(const LayoutMbrIoRec_& io, uint32_t guidLayoutPvs, uint32_t guidLayout) {
  const uint32_t guid = VkiWorldMbrIoCbGuidGet(io.guidMbrId);
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  VkeTransformRec_* tf = VkiTransformGet(hdr);
  if (tf == nullptr) {
    VkLog(VK_LOG_ERROR, "layout %04x: member %04x is not a loaded placed member\n", guidLayout, guid);
    return false;
  }
  if (io.attached != 0 && io.parentGuid != 0) {
    Attach(hdr, tf, io);
  } else {
    VkeTransformPosWsSet(guid, &io.pos);
    VkeTransformScaleSet(guid, &io.scale);
    VkeTransformAngOsSet(guid, &io.pyr);
  }
  // The parent's load or the reference swaps may have run scripts: look the member up again.
  hdr = VkiWorldMbrGet(guid);
  if (VkiTransformGet(hdr) == nullptr) return false;
  PvsMove(hdr, guidLayoutPvs, io.pos);
  VkiTransformSync(hdr);
  return true;
}

uint32_t LayoutCreate(RwStream* stream) {
  BeStreamReader r(stream);
  const uint32_t guid = r.U32();
  const int32_t rttiId = r.S32();
  const int32_t mbrQty = r.S32();
  const int32_t pvsId = r.S32();
  if (!r.Ok()) return 0;
  // Checked before any member moves: the world would not register the layout.
  if (guid >= VKE_GUID_LIMIT) {
    VkLog(VK_LOG_ERROR, "layout %04x: an identifier of 0x8000 or above, which cannot be registered\n", guid);
    return 0;
  }
  if (mbrQty < 0 ||
      kIoSize + uint64_t{kMbrIoSize} * static_cast<uint32_t>(mbrQty) > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "layout %04x: %d member records do not fit its file\n", guid, mbrQty);
    return 0;
  }
  auto* layout = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
  if (layout == nullptr) return 0;
  layout->module = VKE_MODULE_ID_LAYOUT;
  layout->guidObj = guid;
  layout->guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  const uint32_t guidPvs = VkiWorldMbrIoCbGuidGet(pvsId);
  for (int32_t i = 0; i < mbrQty; ++i) {
    LayoutMbrIoRec_ io;
    if (!MbrIoRead(r, &io) || !Place(io, guidPvs, guid)) {
      std::free(layout);  // the members placed so far stay where they are
      return 0;
    }
  }
  VkiWorldMbrSet(layout);
  return kIoSize + kMbrIoSize * static_cast<uint32_t>(mbrQty);
}

void LayoutDestroy(VkeObjHdrRec_* hdr) {
  std::free(hdr);
}

const VkiWorldMbrIoRec_ kLayoutIo = {LayoutCreate, LayoutDestroy};

}  // namespace

void VkiLayoutModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_LAYOUT, &kLayoutIo);
}

void VkiLayoutModuleQuit() {}
