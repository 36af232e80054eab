// Terrain: the load and unload callbacks of module 50 (both heads, the embedded clump, land and
// water found by name, the sections added to the world) and the listing in a visibility set.
#include "Source/Terrain/Terrain.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Terrain/TerrainLocal.h"
#include "Source/World/World.h"

namespace {

struct TerrainIoRec_ {
  uint8_t type;
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  int32_t guidStateId;
  int32_t guidMapDetId, guidMapDiffId, waterFlag;
  RwRGBA waterColor;
  float waterline;
  int32_t guidMapWtrId;
};

bool Refuse(uint32_t guid, const char* fault) {
  VkLog(VK_LOG_ERROR, "terrain %04x: %s\n", guid, fault);
  return false;
}

bool IoRead(RwStream* stream, TerrainIoRec_* io) {
  BeStreamReader r(stream);
  io->type = r.U8();
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->guidStateId = r.S32();
  if (io->type == TERRAIN_TYPE_ELEVMAP) {
    io->guidMapDetId = r.S32();
    io->guidMapDiffId = r.S32();
    io->waterFlag = r.S32();
    io->waterColor = r.Rgba();
    io->waterline = r.F32();
    io->guidMapWtrId = r.S32();
  }
  return r.Ok();
}

uint32_t HeadSize(uint8_t type) {
  return 1 + (type == TERRAIN_TYPE_ELEVMAP ? TERRAIN_ELEVMAP_HEAD_SIZE : TERRAIN_FREEFORM_HEAD_SIZE);
}

void FieldsCopy(TerrainRec_* t, const TerrainIoRec_& io) {
  t->objHdrRec.module = VKE_MODULE_ID_TERRAIN;
  t->type = io.type == TERRAIN_TYPE_ELEVMAP ? TERRAIN_TYPE_ELEVMAP : TERRAIN_TYPE_FREEFORM;
  t->objHdrRec.guidObj = io.guidObj;
  t->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  VkiTransformSpatialApply(&t->objHdrRec, &io.spatialRec);
  t->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  if (t->type == TERRAIN_TYPE_FREEFORM) {
    const int32_t node =
        VkePvsNodeNearestFind(VkiWorldMbrIoCbGuidGet(io.spatialRec.guidPvsId), &io.spatialRec.pos);
    t->objHdrRec.pvsNode = static_cast<uint8_t>(node);
    return;
  }
  TerrainElevMapRec_& e = t->elevMap;
  e.waterFlag = io.waterFlag;
  e.waterline = io.waterline;
  e.waterColor = io.waterColor;
  e.guidMapDiff = VkiWorldMbrIoCbGuidGet(io.guidMapDiffId);
  e.guidMapDet = VkiWorldMbrIoCbGuidGet(io.guidMapDetId);
  e.guidMapWtr = VkiWorldMbrIoCbGuidGet(io.guidMapWtrId);
}

// A map reference that resolves to nothing (0) takes a texture whose name reads as 0.
void MaterialCb(TerrainRec_* t, RpAtomic* atomic, RpMaterial* material, const char* name) {
  TerrainElevMapRec_& e = t->elevMap;
  const uint32_t guid = VkiWorldObjStrToGuid(name);
  if (guid == e.guidMapDiff) {
    e.landPtr = atomic;
    e.matLandPtr = material;
  } else if (guid == e.guidMapWtr) {
    e.waterPtr = atomic;
    e.matWtrPtr = material;
    TerrainSysMaterialColorSet(material, &e.waterColor);
  }
}

void TerrainRwAtomicCb(TerrainRec_* t, RpAtomic* atomic) {
  if (t->type == TERRAIN_TYPE_FREEFORM) {
    if (t->sectionFill < t->freeform.atomicQty) t->freeform.rwAtomicPtrArr[t->sectionFill++] = atomic;
    return;
  }
  TerrainSysTexturedMaterialsVisit(t, atomic, MaterialCb);
}

void TerrainFree(TerrainRec_* t) {
  for (int32_t i = 0; i < t->freeform.atomicQty; ++i) TerrainSysWorldRemove(t->freeform.rwAtomicPtrArr[i]);
  const uint32_t guidPvs = VkiWorldMbrRefGuidGet(&t->objHdrRec, t->objHdrRec.guidPvsId);
  if (guidPvs != VKE_GUID_NONE && t->objHdrRec.refArr != nullptr)
    VkiPvsMbrDelAll(guidPvs, t->objHdrRec.guidObj);
  VkiTransformFrameSet(&t->objHdrRec, nullptr);
  TerrainSysClumpDestroy(t->rwClumpPtr);
  VkiShellMemFree(t->freeform.rwAtomicPtrArr);
  VkiWorldDbMbrDel(&t->objHdrRec);
  VkiShellMemFree(t);
}

bool SectionsBuild(TerrainRec_* t) {
  if (t->type != TERRAIN_TYPE_FREEFORM) return true;
  const int32_t qty = TerrainSysAtomicQty(t->rwClumpPtr);
  if (qty <= 0) return true;
  t->freeform.rwAtomicPtrArr = static_cast<RpAtomic**>(VkiShellMemCalloc(uint32_t(qty), sizeof(RpAtomic*)));
  if (t->freeform.rwAtomicPtrArr == nullptr)
    return Refuse(t->objHdrRec.guidObj, "no memory for its sections");
  t->freeform.atomicQty = qty;
  return true;
}

uint32_t TerrainCreate(RwStream* stream) {
  TerrainIoRec_ io = {};
  if (!IoRead(stream, &io)) return Refuse(io.guidObj, "its head is cut short"), 0;
  if (io.guidObj >= VKE_GUID_LIMIT)
    return Refuse(io.guidObj, "an identifier of 0x8000 or above, which cannot be registered"), 0;
  auto* t = static_cast<TerrainRec_*>(VkiShellMemCalloc(1, sizeof(TerrainRec_)));
  if (t == nullptr) return Refuse(io.guidObj, "no memory for its record"), 0;
  FieldsCopy(t, io);
  const uint32_t head = HeadSize(io.type) + 12;
  const uint32_t bytesLeft = VkiWorldMbrIoCbBytesLeftGet();
  const char* fault = nullptr;
  uint32_t length = 0;
  t->rwClumpPtr = TerrainSysClumpRead(stream, bytesLeft > head ? bytesLeft - head : 0, &length, &fault);
  bool ok = t->rwClumpPtr != nullptr || Refuse(io.guidObj, fault);
  if (ok) {
    VkiTransformFrameSet(&t->objHdrRec, TerrainSysClumpFrame(t->rwClumpPtr));
    ok = SectionsBuild(t);
  }
  if (ok) TerrainSysAtomicsVisit(t, TerrainRwAtomicCb);
  t->transformRec.syncFlags |= VKE_TRANSFORM_FLAG_POS | VKE_TRANSFORM_FLAG_ORIENT;
  if (ok && VkiWorldRwPtrGet() == nullptr) ok = Refuse(io.guidObj, "there is no renderer world");
  for (int32_t i = 0; ok && i < t->freeform.atomicQty; ++i)
    if (!TerrainSysWorldAdd(t->freeform.rwAtomicPtrArr[i]))
      ok = Refuse(io.guidObj, "the world refused a section");
  if (!ok) {
    TerrainFree(t);
    return 0;
  }
  VkiWorldMbrSet(&t->objHdrRec);
  return head + length;
}

void TerrainDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) TerrainFree(reinterpret_cast<TerrainRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kTerrainIo = {TerrainCreate, TerrainDestroy};

}  // namespace

void VkiTerrainModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TERRAIN, &kTerrainIo);
}

void VkiTerrainModuleQuit() {}

TerrainRec_* TerrainGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TERRAIN) return nullptr;
  return reinterpret_cast<TerrainRec_*>(hdr);
}

// Listings of an earlier call (or placement) go first, so a terrain placed again is drawn once.
void VkiTerrainPvsInit(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TERRAIN) return;
  TerrainRec_* t = reinterpret_cast<TerrainRec_*>(hdr);
  if (t->type != TERRAIN_TYPE_FREEFORM) return;
  const uint32_t guidPvs = VkePvsMbrPvsGet(hdr->guidObj);
  if (guidPvs == VKE_GUID_NONE) return;
  VkiPvsMbrDelAll(guidPvs, hdr->guidObj);
  hdr->pvsNode = static_cast<uint8_t>(VkePvsNodeNearestFind(guidPvs, &t->transformRec.posWs));
  for (int32_t i = 0; i < t->freeform.atomicQty; ++i) {
    const RwSphere* sphere = TerrainSysWorldSphere(t->freeform.rwAtomicPtrArr[i]);
    if (sphere == nullptr) break;
    const int32_t node = VkePvsNodeNearestFind(guidPvs, &sphere->center);
    VkePvsNodeMbrAdd(guidPvs, node, hdr->guidObj, hdr->pvsPriority, i);
  }
}
