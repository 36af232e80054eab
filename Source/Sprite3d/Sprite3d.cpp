// 3-D sprites: the load and unload callbacks of module 45, and the lazy geometry update.
#include "Source/Sprite3d/Sprite3d.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Map/Map.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Sprite3d/Sprite3dLocal.h"
#include "Source/Trig/Trig.h"
#include "Source/World/World.h"

namespace {

// Loads 3-D sprites from a stream into zeroed records, unloads them, and rebuilds their quad when
// a draw asks for it. The load reads a whole record before allocating and registers the sprite
// last, so a failed load leaves nothing registered. Unloading undoes the visibility entry, the
// registration and the frame before freeing the record. Setters and the load only set marks in
// changedFlags; Sprite3dGeometryUpdate turns them into vertices later and clears them.
struct Sprite3dIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  int32_t guidStateId;
  int32_t guidMapId;
  int32_t filterMode;
  RwRGBA color;
  int32_t sizeOption;
  RwV2d cstmSize;
  RwV2d hotSpot;
};

// Reads field by field in stream order, so the struct's own layout does not matter. The last line
// reports a short read for all plain fields at once; on false the record may be partly filled and
// must not be used.
bool IoRead(RwStream* stream, Sprite3dIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->guidStateId = r.S32();
  io->guidMapId = r.S32();
  io->filterMode = r.S32();
  io->color = r.Rgba();
  io->sizeOption = r.S32();
  io->cstmSize = r.V2d();
  io->hotSpot = r.V2d();
  return r.Ok();
}

void Sprite3dDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  Sprite3dObj_* sprite = reinterpret_cast<Sprite3dObj_*>(hdr);
  // The visibility set is looked up through the member's own reference, so this comes before the
  // member is deleted.
  const uint32_t guidPvs = VkiWorldMbrRefGuidGet(hdr, hdr->guidPvsId);
  if (guidPvs != 0) VkePvsMbrDel(guidPvs, hdr->guidObj);
  VkiWorldDbMbrDel(hdr);
  // The frame pointer is saved first because the next call replaces it with null; the frame is
  // destroyed only once the sprite no longer holds it.
  RwFrame* frame = sprite->transformRec.rwFramePtr;
  VkiTransformFrameSet(hdr, nullptr);
  Sprite3dSysFrameDestroy(frame);
  VkiShellMemFree(sprite);
}

// The member is not registered yet, so the add lists nothing; the node is kept all the same.
void PvsNodeTake(Sprite3dObj_* sprite) {
  const uint32_t guidPvs = VkiWorldMbrIoCbGuidGet(sprite->hdr.guidPvsId);
  if (guidPvs == 0) return;
  const int32_t node = VkePvsNodeNearestFind(guidPvs, &sprite->transformRec.posWs);
  VkePvsNodeMbrAdd(guidPvs, node, sprite->hdr.guidObj, sprite->hdr.pvsPriority, 0);
  sprite->hdr.pvsNode = static_cast<uint8_t>(node);
}

uint32_t Sprite3dCreate(RwStream* stream) {
  Sprite3dIoRec_ io;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "3-D sprite in member %04x: its %u-byte record is cut short\n",
          VkiWorldMbrCurGuidGet(), SPRITE3D_IO_SIZE);
    return 0;
  }
  auto* sprite = static_cast<Sprite3dObj_*>(VkiShellMemCalloc(1, sizeof(Sprite3dObj_)));
  if (sprite == nullptr) return 0;
  sprite->hdr.module = VKE_MODULE_ID_SPRITE3D;
  sprite->hdr.guidObj = io.guidObj;
  sprite->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  sprite->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  sprite->guidMap = VkiWorldMbrIoCbGuidGet(io.guidMapId);
  // The unresolved identifier is kept beside the resolved one because VkeSprite3dMapSet needs it
  // to swap the reference.
  sprite->guidMapId = io.guidMapId;
  sprite->filterMode = io.filterMode;
  sprite->color = io.color;
  sprite->hotSpot = io.hotSpot;
  // The vertex arrays start as zeros, so the first draw has to build every part.
  sprite->changedFlags = SPRITE3D_CHANGED_ALL;
  sprite->controlFlags = 0x01;
  // Option 1 takes the screen's size in pixels as world units.
  sprite->size = VkiSprite2dSizeFromOption(io.sizeOption, io.cstmSize, sprite->guidMap);
  RwFrame* frame = Sprite3dSysFrameCreate();
  if (frame == nullptr) {
    VkiShellMemFree(sprite);
    return 0;
  }
  VkiTransformFrameSet(&sprite->hdr, frame);
  VkiTransformSpatialApply(&sprite->hdr, &io.spatialRec);
  // The node search reads the world position, so it follows the spatial record.
  PvsNodeTake(sprite);
  VkiWorldMbrSet(&sprite->hdr);
  return SPRITE3D_IO_SIZE;
}

const VkiWorldMbrIoRec_ kSprite3dIo = {Sprite3dCreate, Sprite3dDestroy};

}  // namespace

void VkiSprite3dModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SPRITE3D, &kSprite3dIo);
}

void VkiSprite3dModuleQuit() {}

// The module check guards the cast: a guid of another kind of member gives null, just like a
// missing one.
Sprite3dObj_* Sprite3dGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SPRITE3D) return nullptr;
  return reinterpret_cast<Sprite3dObj_*>(hdr);
}

// Colour, texture coordinates, then anchor or size (the 2-D sprite's offsets negated) forcing the
// rotation, which writes the positions in the quad's plane at z 0.
void Sprite3dGeometryUpdate(Sprite3dObj_* s) {
  uint32_t& c = s->changedFlags;
  if (c & SPRITE3D_CHANGED_COLOR) {
    for (RxObjSpace3DVertex& v : s->vertArr) v.color = s->color;
    c &= ~SPRITE3D_CHANGED_COLOR;
  }
  if (c & SPRITE3D_CHANGED_UV) {
    float u[SPRITE3D_VERTS], v[SPRITE3D_VERTS];
    VkiSprite2dUvCalc(s->frame, VkeMapFrameQtyGet(s->guidMap), s->controlFlags, u, v);
    for (int32_t i = 0; i < SPRITE3D_VERTS; ++i) s->vertArr[i].u = u[i], s->vertArr[i].v = v[i];
    c &= ~SPRITE3D_CHANGED_UV;
  }
  if (c & (SPRITE3D_CHANGED_HOTSPOT | SPRITE3D_CHANGED_SIZE)) {
    // The hot spot is a fraction of the size and becomes the quad's origin, about which it turns.
    // Size 2 by 4 with hot spot 0.5, 0.5 gives (1, 2), (1, -2), (-1, 2), (-1, -2), in strip order.
    const float w = s->size.x, h = s->size.y, hx = s->hotSpot.x, hy = s->hotSpot.y;
    s->vertOfsArr[0] = {hx * w, hy * h};
    s->vertOfsArr[1] = {hx * w, (hy - 1.0f) * h};
    s->vertOfsArr[2] = {(hx - 1.0f) * w, hy * h};
    s->vertOfsArr[3] = {(hx - 1.0f) * w, (hy - 1.0f) * h};
    c = (c & ~(SPRITE3D_CHANGED_HOTSPOT | SPRITE3D_CHANGED_SIZE)) | SPRITE3D_CHANGED_ROT;
  }
  if (c & SPRITE3D_CHANGED_ROT) {
    for (int32_t i = 0; i < SPRITE3D_VERTS; ++i) {
      // A copy is turned and the stored offsets stay unrotated, so going from 30 to 45 degrees
      // gives 45, not 75.
      RwV2d p = s->vertOfsArr[i];
      if (s->angle != 0.0f) VkeTrig2dRot(&p, s->angle);
      s->vertArr[i].objVertex = {p.x, p.y, 0.0f};
    }
    c &= ~SPRITE3D_CHANGED_ROT;
  }
}
