// Render-state bundles: the load and unload callbacks of module 30 and the bundle look-up.
#include "Source/RenderState/RenderState.h"

#include <cstdlib>
#include <cstring>

#include "Source/Common/BeStream.h"
#include "Base/Log.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderStateLocal.h"
#include "Source/World/World.h"

namespace {

struct RenderStateIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  uint32_t manageStateMask[2];  // bits 0-31, then 32-63
  uint32_t value[RENDERSTATE_QTY];
};

bool RenderStateIoRead(RwStream* stream, RenderStateIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->manageStateMask[0] = r.U32();
  io->manageStateMask[1] = r.U32();
  r.U32Array(io->value, RENDERSTATE_QTY);
  return r.Ok();
}

// The raster is taken once, as a held handle: a later change of the map's raster keeps this one
// alive for the bundle instead of leaving it a freed raster.
void RenderStateRasterTake(RenderStateObj_* obj) {
  obj->rasterMapId = static_cast<int32_t>(obj->value[RENDERSTATE_RASTER]);
  uint32_t map = VkiWorldMbrIoCbGuidGet(obj->rasterMapId);
  obj->value[RENDERSTATE_RASTER] = map != 0 ? VkeMapRasterGet(map) : 0;
  VkiMapRasterHold(obj->value[RENDERSTATE_RASTER]);
}

bool RenderStateFogTake(RenderStateObj_* obj) {
  if (!RenderStateFogSlotsTake(obj->fogSlot)) {
    VkLog(VK_LOG_ERROR, "render state 0x%04x: no free fog-density slot", obj->objHdrRec.guidObj);
    return false;
  }
  float density;
  std::memcpy(&density, &obj->value[RENDERSTATE_FOG_DENSITY], sizeof density);
  *RenderStateFogDensity(obj->fogSlot[0]) = *RenderStateFogDensity(obj->fogSlot[1]) = density;
  obj->value[RENDERSTATE_FOG_DENSITY] = RenderStateFogHandle(obj->fogSlot[0]);
  return true;
}

uint32_t RenderStateCreate(RwStream* stream) {
  RenderStateIoRec_ io;
  if (!RenderStateIoRead(stream, &io)) return 0;
  auto* obj = static_cast<RenderStateObj_*>(std::calloc(1, sizeof(RenderStateObj_)));
  if (obj == nullptr) return 0;
  obj->objHdrRec.module = VKE_MODULE_ID_RENDERSTATE;
  obj->objHdrRec.guidObj = io.guidObj;
  obj->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  obj->manageStateMask = uint64_t{io.manageStateMask[1]} << 32 | io.manageStateMask[0];
  for (int32_t i = 1; i < RENDERSTATE_QTY; ++i) obj->value[i] = io.value[i];
  if (!RenderStateFogTake(obj)) {
    std::free(obj);
    return 0;
  }
  RenderStateRasterTake(obj);
  VkiWorldMbrSet(&obj->objHdrRec);
  return RENDERSTATE_IO_SIZE;
}

// The last-applied mark survives: a bundle reloaded under the same identifier is skipped once.
void RenderStateDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* obj = reinterpret_cast<RenderStateObj_*>(hdr);
  VkiMapRasterRelease(obj->value[RENDERSTATE_RASTER]);
  RenderStateFogSlotsGive(obj->fogSlot);
  std::free(obj);
}

const VkiWorldMbrIoRec_ kRenderStateIo = {RenderStateCreate, RenderStateDestroy};

}  // namespace

RenderStateObj_* RenderStateGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_RENDERSTATE) return nullptr;
  return reinterpret_cast<RenderStateObj_*>(hdr);
}

void VkiRenderStateModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_RENDERSTATE, &kRenderStateIo);
  VkiRenderStateReset();
}

void VkiRenderStateModuleQuit() {}
