// 2-D sprites: the load and unload callbacks of module 44.
#include "Source/Sprite2d/Sprite2d.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Map/Map.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Sprite2d/Sprite2dLocal.h"
#include "Source/World/World.h"

namespace {

// Builds a 2-D sprite from its fixed-size record in a world member file and frees it on unload.
// The world calls the two callbacks installed at boot; creation reads the whole record, resolves
// its file references to identifiers, settles size and position, and registers the object last.
// All change marks are set, so colours, texture coordinates and corners are left for the first
// draw to compute. Later users reach the sprite through Sprite2dGet.
constexpr uint32_t kIoSize = 56;

// Fields in file order: six 4-byte values, a 4-byte option, an 8-byte pair, another option and two
// more pairs, 24 + 4 + 8 + 4 + 16 = 56 bytes.
struct Sprite2dIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
  int32_t guidMapId;
  int32_t filterMode;
  RwRGBA color;
  int32_t sizeOption;
  RwV2d cstmSize;
  int32_t posOption;
  RwV2d cstmPos;
  RwV2d hotSpot;
};

// One statement per field fixes the order of the reads; success is asked once, after the last.
bool IoRead(RwStream* stream, Sprite2dIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  io->guidMapId = r.S32();
  io->filterMode = r.S32();
  io->color = r.Rgba();
  io->sizeOption = r.S32();
  io->cstmSize = r.V2d();
  io->posOption = r.S32();
  io->cstmPos = r.V2d();
  io->hotSpot = r.V2d();
  return r.Ok();
}

// The screen anchors; W/2 and H/2 are integer halves.
RwV2d PosFrom(const Sprite2dIoRec_& io) {
  const int32_t w = VkeShellScreenWidthGet(), h = VkeShellScreenHeightGet();
  // Indexed by posOption: centre, top, bottom, left and right middles, then the four corners. On a
  // 640 by 480 screen option 4 gives (640, 240).
  const int32_t anchor[9][2] = {{w / 2, h / 2}, {w / 2, 0}, {w / 2, h}, {0, h / 2}, {w, h / 2},
                                {0, 0},         {w, 0},     {0, h},     {w, h}};
  // Must come before the indexing below; any value outside the table selects the custom position.
  if (io.posOption < 0 || io.posOption > 8) return io.cstmPos;
  return {static_cast<float>(anchor[io.posOption][0]), static_cast<float>(anchor[io.posOption][1])};
}

uint32_t Sprite2dCreate(RwStream* stream) {
  Sprite2dIoRec_ io;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "2-D sprite in member %04x: its %u-byte record is cut short\n",
          VkiWorldMbrCurGuidGet(), kIoSize);
    return 0;
  }
  // Zeroed memory gives the starting angle 0 and frame 0, which are not in the record.
  auto* sprite = static_cast<Sprite2dObj_*>(VkiShellMemCalloc(1, sizeof(Sprite2dObj_)));
  if (sprite == nullptr) return 0;
  sprite->hdr.module = VKE_MODULE_ID_SPRITE2D;
  sprite->hdr.guidObj = io.guidObj;
  sprite->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  sprite->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  sprite->guidMap = VkiWorldMbrIoCbGuidGet(io.guidMapId);
  sprite->guidMapId = io.guidMapId;
  sprite->filterMode = io.filterMode;
  sprite->color = io.color;
  sprite->hotSpot = io.hotSpot;
  sprite->changedFlags = SPRITE2D_CHANGED_ALL;
  sprite->controlFlags = SPRITE2D_CONTROL_RENDER;
  // Needs guidMap resolved above, since option 0 asks the map for its size.
  sprite->size = VkiSprite2dSizeFromOption(io.sizeOption, io.cstmSize, sprite->guidMap);
  sprite->pos = PosFrom(io);
  // Taken now, before any camera pass: the near-screen depth does not depend on one.
  const float z = Sprite2dSysNearZ();
  for (RwIm2DVertex& v : sprite->vertArr) v.z = z;
  VkiWorldMbrSet(&sprite->hdr);
  return kIoSize;
}

// The header is the first member, so its address is that of the whole block.
void Sprite2dDestroy(VkeObjHdrRec_* hdr) {
  VkiShellMemFree(hdr);
}

const VkiWorldMbrIoRec_ kSprite2dIo = {Sprite2dCreate, Sprite2dDestroy};

}  // namespace

RwV2d VkiSprite2dSizeFromOption(int32_t option, RwV2d custom, uint32_t guidMap) {
  switch (option) {
    case 0: {
      const RwV2d* frame = VkeMapSizeGet(guidMap);
      return frame != nullptr ? *frame : RwV2d{0.0f, 0.0f};
    }
    case 1:
      return {static_cast<float>(VkeShellScreenWidthGet()), static_cast<float>(VkeShellScreenHeightGet())};
    default:
      return custom;
  }
}

void VkiSprite2dModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SPRITE2D, &kSprite2dIo);
}

void VkiSprite2dModuleQuit() {}

Sprite2dObj_* Sprite2dGet(uint32_t guid) {
  // Identifiers are shared by all kinds of member, so the module is checked before the cast.
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SPRITE2D) return nullptr;
  return reinterpret_cast<Sprite2dObj_*>(hdr);
}
