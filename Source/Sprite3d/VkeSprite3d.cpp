// The 3-D sprite's drawing (own matrix or billboard), its getters and setters, and its 21 globals.
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Sprite3d/Sprite3d.h"
#include "Source/Sprite3d/Sprite3dLocal.h"
#include "Source/World/World.h"

namespace {

// One orientation for every billboard, copied from an observer by the prepare.
RwMatrix mSprite3dBillboardOrientMatrix = {{1, 0, 0}, 0, {0, 1, 0}, 0, {0, 0, 1}, 0, {0, 0, 0}, 0};
// Holds the result of VkeSprite3dScaleGet; the next call for any sprite overwrites it, so a caller
// must copy what it wants to keep.
RwV2d gScale;

// Bits of controlFlags. The load sets the drawing bit with a literal 0x01, and the flip bits are
// read by the 2-D sprite's texture coordinate code, so the values must agree with both.
enum : uint32_t { kRender = 0x01, kFlipH = 0x02, kFlipV = 0x04 };

// Sets or clears one control bit and adds the given marks; a mark of 0 means the change needs no
// geometry rebuilt.
void ControlSet(uint32_t guid, uint32_t bit, bool on, uint32_t mark) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr) return;
  s->controlFlags = on ? (s->controlFlags | bit) : (s->controlFlags & ~bit);
  s->changedFlags |= mark;
}

// Steps shared by both draws: a loaded sprite with drawing on and a map raster, its geometry
// brought up to date, its transform synced, the bundle and the map's raster set.
Sprite3dObj_* DrawPrepare(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  // Leaving here keeps the change marks, so edits made while the sprite is hidden or has no raster
  // are built at its first real draw.
  if (s == nullptr || !(s->controlFlags & kRender) || VkiMapRasterGet(s->guidMap) == nullptr) return nullptr;
  if (s->changedFlags != 0) Sprite3dGeometryUpdate(s);
  // The callers read the frame's world matrix right after this function, so the transform must be
  // synced by then.
  VkiTransformSync(&s->hdr);
  VkeRenderStateSet(s->guidState);
  // The raster is set after the bundle, so that the bundle cannot replace it.
  VkeRenderStateCurrSet(1, VkeMapRasterGet(s->guidMap));
  return s;
}

}  // namespace

float VkeSprite3dAngleGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? s->angle : 0.0f;
}

void VkeSprite3dAngleSet(uint32_t guid, float angle) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr) return;
  s->angle = angle;
  s->changedFlags |= SPRITE3D_CHANGED_ROT;
}

// Gives the address inside the sprite's record, valid only while the sprite is loaded. Writing
// through it sets no mark, so the vertices keep the old colour until VkeSprite3dColorSet is used.
RwRGBA* VkeSprite3dColorGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? &s->color : nullptr;
}

void VkeSprite3dColorSet(uint32_t guid, const RwRGBA* color) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr || color == nullptr) return;
  s->color = *color;
  s->changedFlags |= SPRITE3D_CHANGED_COLOR;
}

int32_t VkeSprite3dFilterModeGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? s->filterMode : 0;
}

// A flip changes only texture coordinates; the corners stay where they are, so no position mark is
// needed.
void VkeSprite3dFlipHorizontalSet(uint32_t guid, bool flip) {
  ControlSet(guid, kFlipH, flip, SPRITE3D_CHANGED_UV);
}

void VkeSprite3dFlipVerticalSet(uint32_t guid, bool flip) {
  ControlSet(guid, kFlipV, flip, SPRITE3D_CHANGED_UV);
}

int32_t VkeSprite3dFrameGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? s->frame : 0;
}

void VkeSprite3dFrameSet(uint32_t guid, int32_t frame) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr) return;
  // The number is stored as given; the map's frame count is looked up only when the coordinates
  // are rebuilt.
  s->frame = frame;
  s->changedFlags |= SPRITE3D_CHANGED_UV;
}

RwV2d* VkeSprite3dHotSpotGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? &s->hotSpot : nullptr;
}

// The hot spot is in fractions of the size: 0.5, 0.5 centres the quad on the sprite's position,
// and 0, 0 puts the first corner there.
void VkeSprite3dHotSpotSet(uint32_t guid, const RwV2d* hotSpot) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr || hotSpot == nullptr) return;
  s->hotSpot = *hotSpot;
  s->changedFlags |= SPRITE3D_CHANGED_HOTSPOT;
}

RwV2d* VkeSprite3dSizeGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  return s != nullptr ? &s->size : nullptr;
}

void VkeSprite3dSizeSet(uint32_t guid, const RwV2d* size) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr || size == nullptr) return;
  s->size = *size;
  // The size mark alone is enough: the update rebuilds the offsets from size and hot spot together
  // and then forces the rotation step.
  s->changedFlags |= SPRITE3D_CHANGED_SIZE;
}

// Scale is not stored but worked out as size over map size: a 128 by 16 sprite with a 64 by 32 map
// gives 2, 0.5. A missing sprite or map size gives 0, 0, and the pointer itself is never null.
RwV2d* VkeSprite3dScaleGet(uint32_t guid) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  const RwV2d* frame = s != nullptr ? VkeMapSizeGet(s->guidMap) : nullptr;
  gScale = frame != nullptr ? RwV2d{s->size.x / frame->x, s->size.y / frame->y} : RwV2d{0.0f, 0.0f};
  return &gScale;
}

void VkeSprite3dScaleSet(uint32_t guid, const RwV2d* scale) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  // Without a map size there is nothing to multiply, so the sprite keeps its size. With a 64 by 32
  // map, scale 2, 0.5 stores 128 by 16.
  const RwV2d* frame = s != nullptr && scale != nullptr ? VkeMapSizeGet(s->guidMap) : nullptr;
  if (frame == nullptr) return;
  s->size = {scale->x * frame->x, scale->y * frame->y};
  s->changedFlags |= SPRITE3D_CHANGED_SIZE;
}

// The reference swap can destroy the old map and run its unload hook: the sprite is looked up again.
void VkeSprite3dMapSet(uint32_t guid, uint32_t guidMap) {
  Sprite3dObj_* s = Sprite3dGet(guid);
  if (s == nullptr) return;
  VkiWorldMbrRefGuidSet(&s->hdr, s->guidMapId, guidMap);
  s = Sprite3dGet(guid);
  if (s == nullptr) return;
  s->guidMap = guidMap;
  // The old frame number may not exist in the new map, so it starts again at 0. The size is left
  // alone, which means the scale read back can change with the map.
  s->frame = 0;
  s->changedFlags |= SPRITE3D_CHANGED_UV;
}

void VkeSprite3dRender(uint32_t guid) {
  Sprite3dObj_* s = DrawPrepare(guid);
  // A null world matrix skips the draw, though the render state has already been set by then.
  const RwMatrix* world = s != nullptr ? Sprite3dSysWorldMatrix(s->transformRec.rwFramePtr) : nullptr;
  if (world != nullptr) Sprite3dSysQuadDraw(s->vertArr, world);
}

void VkeSprite3dBillboardPrepare(uint32_t guidObserver) {
  VkeObjHdrRec_* observer = VkiWorldMbrGet(guidObserver);
  // The matrix is a copy, so an observer that moves later has no effect until this is called
  // again. A member without a transform leaves the last orientation in place; before any
  // successful call it is the identity.
  if (observer != nullptr && VkiTransformGet(observer) != nullptr)
    VkeTransformMatrixGet(guidObserver, &mSprite3dBillboardOrientMatrix);
}

// The prepared orientation at the sprite's own position; its own scale and turn do not apply.
void VkeSprite3dBillboardRender(uint32_t guid) {
  Sprite3dObj_* s = DrawPrepare(guid);
  const RwMatrix* world = s != nullptr ? Sprite3dSysWorldMatrix(s->transformRec.rwFramePtr) : nullptr;
  if (world == nullptr) return;
  // A local copy takes the position, so the shared orientation stays untouched for the next
  // billboard. Size, hot spot and in-plane angle still show, because they are already in the
  // vertices.
  RwMatrix m = mSprite3dBillboardOrientMatrix;
  m.pos = world->pos;
  Sprite3dSysQuadDraw(s->vertArr, &m);
}

void VkeSprite3dRenderEnable(uint32_t guid) {
  ControlSet(guid, kRender, true, 0);
}

void VkeSprite3dRenderDisable(uint32_t guid) {
  ControlSet(guid, kRender, false, 0);
}

// Each string must match its function's C++ signature: one letter per argument in order, then the
// result after the > sign. VkeSprite3dAngleSet takes a guid and a float, hence gf;
// VkeSprite3dAngleGet returns the float, hence g>f.
void VkiSprite3dModuleRegister() {
  VkiScriptCallInReg(VkeSprite3dAngleGet, "VkgSprite3dAngleGet", "g>f");
  VkiScriptCallInReg(VkeSprite3dAngleSet, "VkgSprite3dAngleSet", "gf");
  VkiScriptCallInReg(VkeSprite3dColorGet, "VkgSprite3dColorGet", "g>c");
  VkiScriptCallInReg(VkeSprite3dColorSet, "VkgSprite3dColorSet", "gc");
  VkiScriptCallInReg(VkeSprite3dFilterModeGet, "VkgSprite3dFilterModeGet", "g>i");
  VkiScriptCallInReg(VkeSprite3dFlipHorizontalSet, "VkgSprite3dFlipHorizontalSet", "g?");
  VkiScriptCallInReg(VkeSprite3dFlipVerticalSet, "VkgSprite3dFlipVerticalSet", "g?");
  VkiScriptCallInReg(VkeSprite3dFrameGet, "VkgSprite3dFrameGet", "g>i");
  VkiScriptCallInReg(VkeSprite3dFrameSet, "VkgSprite3dFrameSet", "gi");
  VkiScriptCallInReg(VkeSprite3dHotSpotGet, "VkgSprite3dHotSpotGet", "g>p");
  VkiScriptCallInReg(VkeSprite3dHotSpotSet, "VkgSprite3dHotSpotSet", "gp");
  VkiScriptCallInReg(VkeSprite3dSizeGet, "VkgSprite3dSizeGet", "g>p");
  VkiScriptCallInReg(VkeSprite3dSizeSet, "VkgSprite3dSizeSet", "gp");
  VkiScriptCallInReg(VkeSprite3dScaleGet, "VkgSprite3dScaleGet", "g>p");
  VkiScriptCallInReg(VkeSprite3dScaleSet, "VkgSprite3dScaleSet", "gp");
  VkiScriptCallInReg(VkeSprite3dMapSet, "VkgSprite3dMapSet", "gg");
  VkiScriptCallInReg(VkeSprite3dRender, "VkgSprite3dRender", "g");
  VkiScriptCallInReg(VkeSprite3dBillboardPrepare, "VkgSprite3dBillboardPrepare", "g");
  VkiScriptCallInReg(VkeSprite3dBillboardRender, "VkgSprite3dBillboardRender", "g");
  VkiScriptCallInReg(VkeSprite3dRenderEnable, "VkgSprite3dRenderEnable", "g");
  VkiScriptCallInReg(VkeSprite3dRenderDisable, "VkgSprite3dRenderDisable", "g");
}
