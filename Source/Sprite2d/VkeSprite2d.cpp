// The 2-D sprite's script-facing getters and setters and its 42 registrations.
#include <string>

#include "Source/Map/Map.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Sprite2d/Sprite2dLocal.h"
#include "Source/World/World.h"

namespace {

// Changes and reads loaded sprites for scripts. A setter stores its value and marks what depends
// on it; no vertex is touched until VkeSprite2dRender rebuilds the marked parts. The colour, hot
// spot, position and size getters point into the record, so a write through them would set no mark
// and might not show. Scale is not stored but derived from the size and the map's frame size, and
// is returned in this one static point, which the next scale query overwrites.
RwV2d gScale;

// Marks only add up here, so several changes between two draws cost one rebuild; the draw clears
// them.
void Mark(Sprite2dObj_* s, uint32_t bits) {
  s->changedFlags |= bits;
}

// Sets or clears a bit outright rather than toggling it, so repeating a call changes nothing. A
// mark of 0 means no vertex data depends on the bit.
void ControlSet(uint32_t guid, uint32_t bit, bool on, uint32_t mark) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr) return;
  s->controlFlags = on ? (s->controlFlags | bit) : (s->controlFlags & ~bit);
  Mark(s, mark);
}

}  // namespace

float VkeSprite2dAngleGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? s->angle : 0.0f;
}

// In degrees and not wrapped. The corner offsets stay valid; the draw turns them again and then
// places the vertices.
void VkeSprite2dAngleSet(uint32_t guid, float angle) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr) return;
  s->angle = angle;
  Mark(s, SPRITE2D_CHANGED_ROT);
}

RwRGBA* VkeSprite2dColorGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? &s->color : nullptr;
}

void VkeSprite2dColorSet(uint32_t guid, const RwRGBA* color) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || color == nullptr) return;
  s->color = *color;
  Mark(s, SPRITE2D_CHANGED_COLOR);
}

int32_t VkeSprite2dFilterModeGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? s->filterMode : 0;
}

// A flip only swaps texture coordinates, so the corners need no rebuild.
void VkeSprite2dFlipHorizontalSet(uint32_t guid, bool flip) {
  ControlSet(guid, SPRITE2D_CONTROL_FLIP_H, flip, SPRITE2D_CHANGED_UV);
}

void VkeSprite2dFlipVerticalSet(uint32_t guid, bool flip) {
  ControlSet(guid, SPRITE2D_CONTROL_FLIP_V, flip, SPRITE2D_CHANGED_UV);
}

int32_t VkeSprite2dFrameGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? s->frame : 0;
}

// No range test: a frame past the map's count draws as the bundle's texture addressing says.
void VkeSprite2dFrameSet(uint32_t guid, int32_t frame) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr) return;
  s->frame = frame;
  Mark(s, SPRITE2D_CHANGED_UV);
}

RwV2d* VkeSprite2dHotSpotGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? &s->hotSpot : nullptr;
}

// The position stays put and the quad shifts around it. With size (100, 50) at (200, 100), going
// from (0, 0) to (0.5, 0.5) moves the unrotated top-left corner from (200, 100) to (150, 75).
void VkeSprite2dHotSpotSet(uint32_t guid, const RwV2d* hotSpot) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || hotSpot == nullptr) return;
  s->hotSpot = *hotSpot;
  Mark(s, SPRITE2D_CHANGED_HOTSPOT);
}

RwV2d* VkeSprite2dPosGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? &s->pos : nullptr;
}

void VkeSprite2dPosSet(uint32_t guid, const RwV2d* pos) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || pos == nullptr) return;
  s->pos = *pos;
  Mark(s, SPRITE2D_CHANGED_POS);
}

RwV2d* VkeSprite2dSizeGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  return s != nullptr ? &s->size : nullptr;
}

// The sprite grows or shrinks about its hot spot, which stays at the position.
void VkeSprite2dSizeSet(uint32_t guid, const RwV2d* size) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || size == nullptr) return;
  s->size = *size;
  Mark(s, SPRITE2D_CHANGED_SIZE);
}

void VkeSprite2dRectSet(uint32_t guid, const RwRect* rect) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || rect == nullptr) return;
  // The rectangle's corner becomes the point where the hot spot lies, so the quad covers the
  // rectangle only with hot spot (0, 0) and no rotation. With (0.5, 0.5), a rectangle at x = 10
  // and 100 wide spans -40 to 60.
  s->pos = {static_cast<float>(rect->x), static_cast<float>(rect->y)};
  s->size = {static_cast<float>(rect->w), static_cast<float>(rect->h)};
  Mark(s, SPRITE2D_CHANGED_SIZE | SPRITE2D_CHANGED_POS);
}

// A frame size of 0 gives an infinite scale, not a fault.
RwV2d* VkeSprite2dScaleGet(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  // Without a sprite there is no map to ask, so both missing cases end in the same null test.
  const RwV2d* frame = s != nullptr ? VkeMapSizeGet(s->guidMap) : nullptr;
  gScale = frame != nullptr ? RwV2d{s->size.x / frame->x, s->size.y / frame->y} : RwV2d{0.0f, 0.0f};
  return &gScale;
}

// Converts to a size at once: scale 2 on a 64 by 32 frame stores (128, 64). The factor itself is
// not kept, so without a map there is nothing to store and the call is dropped.
void VkeSprite2dScaleSet(uint32_t guid, const RwV2d* scale) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  const RwV2d* frame = s != nullptr && scale != nullptr ? VkeMapSizeGet(s->guidMap) : nullptr;
  if (frame == nullptr) return;
  s->size = {scale->x * frame->x, scale->y * frame->y};
  Mark(s, SPRITE2D_CHANGED_SIZE);
}

void VkeSprite2dMapSet(uint32_t guid, uint32_t guidMap) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr) return;
  // The reference swap can destroy the old map and run its unload hook: look the sprite up again.
  VkiWorldMbrRefGuidSet(&s->hdr, s->guidMapId, guidMap);
  s = Sprite2dGet(guid);
  if (s == nullptr) return;
  // The record's own copy, which drawing and scale queries use, has to follow the world's
  // reference.
  s->guidMap = guidMap;
  // The old frame number belonged to the old map. The size is kept, so the scale read back can
  // change with the new map's frame size.
  s->frame = 0;
  Mark(s, SPRITE2D_CHANGED_UV);
}

void VkeSprite2dRenderEnable(uint32_t guid) {
  ControlSet(guid, SPRITE2D_CONTROL_RENDER, true, 0);
}

// Marks set while drawing is off are kept, because the draw returns before rebuilding; the first
// draw after enabling catches up.
void VkeSprite2dRenderDisable(uint32_t guid) {
  ControlSet(guid, SPRITE2D_CONTROL_RENDER, false, 0);
}

// Every global but the two flip setters is registered a second time under "VkgSprite...".
void VkiSprite2dModuleRegister() {
  // A plain function pointer hides the differing function types, so one table can hold them all.
  struct Twin {
    const char* suffix;
    void (*reg)(const char* name);
  };
// The function and signature are written into the lambda's body, so it captures nothing and
// converts to the plain pointer. Here p stands for a 2-D point and r for a rectangle.
#define SPRITE2D_REG(suffix, fn, sig)                                   \
  {                                                                     \
    suffix, [](const char* name) { VkiScriptCallInReg(fn, name, sig); } \
  }
  static const Twin kTwins[] = {
      SPRITE2D_REG("AngleGet", VkeSprite2dAngleGet, "g>f"),
      SPRITE2D_REG("AngleSet", VkeSprite2dAngleSet, "gf"),
      SPRITE2D_REG("ColorGet", VkeSprite2dColorGet, "g>c"),
      SPRITE2D_REG("ColorSet", VkeSprite2dColorSet, "gc"),
      SPRITE2D_REG("FilterModeGet", VkeSprite2dFilterModeGet, "g>i"),
      SPRITE2D_REG("FrameGet", VkeSprite2dFrameGet, "g>i"),
      SPRITE2D_REG("FrameSet", VkeSprite2dFrameSet, "gi"),
      SPRITE2D_REG("HotSpotGet", VkeSprite2dHotSpotGet, "g>p"),
      SPRITE2D_REG("HotSpotSet", VkeSprite2dHotSpotSet, "gp"),
      SPRITE2D_REG("MapSet", VkeSprite2dMapSet, "gg"),
      SPRITE2D_REG("PosGet", VkeSprite2dPosGet, "g>p"),
      SPRITE2D_REG("PosSet", VkeSprite2dPosSet, "gp"),
      SPRITE2D_REG("RectSet", VkeSprite2dRectSet, "gr"),
      SPRITE2D_REG("Render", VkeSprite2dRender, "g"),
      SPRITE2D_REG("RenderDisable", VkeSprite2dRenderDisable, "g"),
      SPRITE2D_REG("RenderEnable", VkeSprite2dRenderEnable, "g"),
      SPRITE2D_REG("ScaleGet", VkeSprite2dScaleGet, "g>p"),
      SPRITE2D_REG("ScaleSet", VkeSprite2dScaleSet, "gp"),
      SPRITE2D_REG("SizeGet", VkeSprite2dSizeGet, "g>p"),
      SPRITE2D_REG("SizeSet", VkeSprite2dSizeSet, "gp"),
  };
#undef SPRITE2D_REG
  // "AngleGet" becomes both VkgSprite2dAngleGet and VkgSpriteAngleGet, bound to the same function.
  // The 20 entries give 40 names, and the two flips below make 42.
  for (const Twin& t : kTwins) {
    t.reg((std::string("VkgSprite2d") + t.suffix).c_str());
    t.reg((std::string("VkgSprite") + t.suffix).c_str());
  }
  VkiScriptCallInReg(VkeSprite2dFlipHorizontalSet, "VkgSprite2dFlipHorizontalSet", "g?");
  VkiScriptCallInReg(VkeSprite2dFlipVerticalSet, "VkgSprite2dFlipVerticalSet", "g?");
}
