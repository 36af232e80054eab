// Areas: the load and unload callbacks of module 2.
#include "Source/Area/Area.h"

#include <cstdlib>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"

namespace {

constexpr uint32_t kIoSize = 8 + VKI_SPATIAL_IO_SIZE;

// An area is a placed head and nothing more: it has no frame, so its sync only clears its flags.
using AreaRec_ = VkePlacedHeadRec_;

uint32_t AreaCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  VkiSpatialIoRec spatial;
  if (!r.Ok() || !VkiSpatialIoRead(r, &spatial)) {
    VkLog(VK_LOG_ERROR, "area in member %04x: its %u-byte record is cut short\n", VkiWorldMbrCurGuidGet(),
          kIoSize);
    return 0;
  }
  if (guid >= VKE_GUID_LIMIT) {
    VkLog(VK_LOG_ERROR, "area %04x: an identifier of 0x8000 or above, which cannot be registered\n", guid);
    return 0;
  }
  auto* area = static_cast<AreaRec_*>(std::calloc(1, sizeof(AreaRec_)));
  if (area == nullptr) return 0;
  area->hdr.module = VKE_MODULE_ID_AREA;
  area->hdr.guidObj = guid;
  area->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  VkiTransformSpatialApply(&area->hdr, &spatial);
  VkiWorldMbrSet(&area->hdr);
  return kIoSize;
}

void AreaDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  VkiWorldDbMbrDel(hdr);
  std::free(hdr);
}

const VkiWorldMbrIoRec_ kAreaIo = {AreaCreate, AreaDestroy};

}  // namespace

void VkiAreaModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_AREA, &kAreaIo);
}

void VkiAreaModuleQuit() {}
