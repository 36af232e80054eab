// User-interface skins: the load and unload callbacks of module 55.
#include "Source/UiSkin/UiSkin.h"

#include <cstdlib>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/UiSkin/UiSkinLocal.h"
#include "Source/World/World.h"

namespace {

// Loads skins from a stream and finds them again by identifier. VkiUiSkinModuleBoot hands
// kUiSkinIo to the world, so it must run before skin members are loaded. UiSkinCreate reads a
// UiSkinIoRec_, copies it into a heap UiSkin_ and registers that, while UiSkinDestroy frees it.
struct UiSkinIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
  RwRGBA color;
  UiBorder_ borders;
  int32_t mapId;
  RwV2d uvPtr[UISKIN_CELLS * 2];
};

bool IoRead(RwStream* stream, UiSkinIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  io->color = r.Rgba();
  io->borders.left = r.F32();
  io->borders.right = r.F32();
  io->borders.top = r.F32();
  io->borders.bottom = r.F32();
  io->mapId = r.S32();
  // These 18 pairs take 144 bytes; with the 36 bytes read above, that makes the 180 of
  // UISKIN_IO_SIZE.
  for (RwV2d& uv : io->uvPtr) uv = r.V2d();
  return r.Ok();
}

uint32_t UiSkinCreate(RwStream* stream) {
  UiSkinIoRec_ io;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "ui skin in member %04x: its %u-byte record is cut short\n", VkiWorldMbrCurGuidGet(),
          UISKIN_IO_SIZE);
    return 0;
  }
  // The system heap: skins are small and live as long as their forms.
  auto* skin = static_cast<UiSkin_*>(std::calloc(1, sizeof(UiSkin_)));
  if (skin == nullptr) return 0;
  skin->hdr.module = VKE_MODULE_ID_UISKIN;
  skin->hdr.guidObj = io.guidObj;
  skin->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  skin->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  skin->color = io.color;
  // Unlike the two identifiers above, mapId stays an index, for the draw to resolve.
  skin->borders = io.borders;
  skin->mapId = io.mapId;
  for (int32_t i = 0; i < UISKIN_CELLS * 2; ++i) skin->uvPtr[i] = io.uvPtr[i];
  VkiWorldMbrSet(&skin->hdr);
  return UISKIN_IO_SIZE;
}

void UiSkinDestroy(VkeObjHdrRec_* hdr) {
  // Freeing the header frees the whole skin, so hdr must stay the first member of UiSkin_.
  std::free(hdr);
}

const VkiWorldMbrIoRec_ kUiSkinIo = {UiSkinCreate, UiSkinDestroy};

}  // namespace

void VkiUiSkinModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_UISKIN, &kUiSkinIo);
}

void VkiUiSkinModuleQuit() {}

UiSkin_* UiSkinGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_UISKIN) return nullptr;
  return reinterpret_cast<UiSkin_*>(hdr);
}
