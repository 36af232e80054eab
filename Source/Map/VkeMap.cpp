// The map module's screen-quad setters and getters and its script globals.
#include "Source/Map/MapLocal.h"
#include "Source/Map/MapPixel.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// The setters' common look-up: the map, with its quad marked for a rebuild.
MapObj_* MapChange(uint32_t guid, const void* arg) {
  // A null argument is turned away before the look-up, so a failed setter neither changes the map
  // nor marks it.
  MapObj_* map = arg != nullptr ? MapGet(guid) : nullptr;
  // Corners are not computed here: the next draw rebuilds them, so several setters in a row cost
  // one rebuild.
  if (map != nullptr) map->changed = 1;
  return map;
}

// A getter's answer: the field of a loaded map, else the zero value or null of its type.
template <typename T>
T MapField(uint32_t guid, T MapObj_::*field) {
  MapObj_* map = MapGet(guid);
  return map != nullptr ? map->*field : T{};
}
template <typename T>
T* MapFieldPtr(uint32_t guid, T MapObj_::*field) {
  MapObj_* map = MapGet(guid);
  // This is an address inside the map's record, not a copy. Writing through it does not set the
  // changed mark, so the cached corners stay as they are until a setter runs.
  return map != nullptr ? &(map->*field) : nullptr;
}

RwV2d MapHalfExtent(const MapObj_* map) {
  // The same product as in the quad rebuild, without the angle: a size of 64 by 32 at scale 2
  // gives half extents of 64 and 32.
  return {map->size.x * map->scale.x * 0.5f, map->size.y * map->scale.y * 0.5f};
}

}  // namespace

void VkeMapRenderEnable(uint32_t guid) {
  // No rebuild mark is needed, because each draw tests this flag before it looks at the corners.
  if (MapObj_* map = MapGet(guid)) map->renderEnabled = 1;
}

void VkeMapRenderDisable(uint32_t guid) {
  if (MapObj_* map = MapGet(guid)) map->renderEnabled = 0;
}

// The top-left corner is left as it was.
void VkeMapRectFit(uint32_t guid, const RwRect* rect) {
  MapObj_* map = MapChange(guid, rect);
  if (map == nullptr) return;
  float w = static_cast<float>(rect->w), h = static_cast<float>(rect->h);
  // The size stays that of the texture frame and the scale takes up the difference. A 64 by 64 map
  // fitted to a 128 by 32 rectangle at (100, 50) gets scale (2, 0.5) and centre (164, 66).
  map->scale = {w / map->size.x, h / map->size.y};
  map->pos = {static_cast<float>(rect->x) + w * 0.5f, static_cast<float>(rect->y) + h * 0.5f};
}

RwV2d* VkeMapPosCenterGet(uint32_t guid) {
  return MapFieldPtr(guid, &MapObj_::pos);
}

void VkeMapPosCenterSet(uint32_t guid, const RwV2d* pos) {
  MapObj_* map = MapChange(guid, pos);
  if (map == nullptr) return;
  // Uses the scale of this moment. A scale set afterwards grows or shrinks the quad about its
  // centre and leaves the stored corner behind, so set the scale first when the corner matters.
  RwV2d half = MapHalfExtent(map);
  map->pos = *pos;
  map->posLeftTop = {pos->x - half.x, pos->y - half.y};
}

RwV2d* VkeMapPosLeftTopGet(uint32_t guid) {
  return MapFieldPtr(guid, &MapObj_::posLeftTop);
}

void VkeMapPosLeftTopSet(uint32_t guid, const RwV2d* pos) {
  MapObj_* map = MapChange(guid, pos);
  if (map == nullptr) return;
  RwV2d half = MapHalfExtent(map);
  map->posLeftTop = *pos;
  // Drawing reads only the centre, so the corner has to be turned into one: (10, 20) on a 64 by 64
  // map at scale 1 gives (42, 52).
  map->pos = {pos->x + half.x, pos->y + half.y};
}

RwV2d* VkeMapScaleGet(uint32_t guid) {
  return MapFieldPtr(guid, &MapObj_::scale);
}

// The top-left corner is left as it was.
void VkeMapScaleSet(uint32_t guid, const RwV2d* scale) {
  if (MapObj_* map = MapChange(guid, scale)) map->scale = *scale;
}

float VkeMapAngleGet(uint32_t guid) {
  return MapField(guid, &MapObj_::angle);
}

void VkeMapAngleSet(uint32_t guid, float angle) {
  // The address of a parameter is never null, so it passes the argument test and only the look-up
  // can fail.
  if (MapObj_* map = MapChange(guid, &angle)) map->angle = angle;
}

RwRGBA* VkeMapColorGet(uint32_t guid) {
  return MapFieldPtr(guid, &MapObj_::color);
}

void VkeMapColorSet(uint32_t guid, const RwRGBA* color) {
  if (MapObj_* map = MapChange(guid, color)) map->color = *color;
}

int32_t VkeMapFrameGet(uint32_t guid) {
  return MapField(guid, &MapObj_::frame);
}

// Any frame is accepted; one beyond the count draws past v = 1, as the bundle's addressing has it.
void VkeMapFrameSet(uint32_t guid, int32_t frame) {
  // With 4 frames, frame 5 draws v from 1.25 to 1.5. The texture coordinates are worked out from
  // this field at each full draw, not in the corner rebuild.
  if (MapObj_* map = MapChange(guid, &frame)) map->frame = frame;
}

// ===================== Pixel operations

namespace {

// One list serves every colour swap; only the first mapColSwapCnt entries count.
MapColSwapRec_ mapColSwapArr[256];
int32_t mapColSwapCnt = 0;

}  // namespace

void VkeMapRectBlt(uint32_t srcGuid, int32_t srcX, int32_t srcY, uint32_t destGuid, const RwRect* rect,
                   int32_t palOfs) {
  MapRectBlt(srcGuid, srcX, srcY, destGuid, rect, palOfs);
}

void VkeMapRectColFill(uint32_t guid, const RwRect* rect, const RwRGBA* colour, int32_t palOfs) {
  MapRectColFill(guid, rect, colour, palOfs);
}

void VkeMapRectColSwap(uint32_t guid, const RwRect* rect, bool ignoreAlpha) {
  // The swap reads the list as it stands and does not empty it, so the same pairs apply to later
  // swaps until a reset.
  MapRectColSwap(guid, rect, ignoreAlpha, mapColSwapArr, mapColSwapCnt);
}

// A full list ignores further pairs.
void VkeMapColSwapListAdd(const RwRGBA* from, const RwRGBA* to) {
  if (from == nullptr || to == nullptr || mapColSwapCnt >= 256) return;
  // Both colours are copied, so the caller's may change afterwards. A repeated pair takes a second
  // entry.
  mapColSwapArr[mapColSwapCnt++] = {*from, *to};
}

void VkeMapColSwapListReset() {
  // Old entries stay in the array, but nothing reads them before new pairs overwrite them.
  mapColSwapCnt = 0;
}

void VkiMapModuleRegister() {
  // The last string lists the parameters in order and, after ">", the result: g is an identifier,
  // r a rectangle, p a 2-D vector, c a colour, i an integer, f a float. It must be changed
  // together with the function's signature.
  VkiScriptCallInReg(VkeMapRender, "VkgMapRender", "g");
  VkiScriptCallInReg(VkeMapRectRender, "VkgMapRectRender", "gr");
  VkiScriptCallInReg(VkeMapRenderEnable, "VkgMapRenderEnable", "g");
  VkiScriptCallInReg(VkeMapRenderDisable, "VkgMapRenderDisable", "g");
  VkiScriptCallInReg(VkeMapRectFit, "VkgMapRectFit", "gr");
  VkiScriptCallInReg(VkeMapPosCenterGet, "VkgMapPosCenterGet", "g>p");
  VkiScriptCallInReg(VkeMapPosCenterSet, "VkgMapPosCenterSet", "gp");
  VkiScriptCallInReg(VkeMapPosLeftTopGet, "VkgMapPosLeftTopGet", "g>p");
  VkiScriptCallInReg(VkeMapPosLeftTopSet, "VkgMapPosLeftTopSet", "gp");
  VkiScriptCallInReg(VkeMapScaleGet, "VkgMapScaleGet", "g>p");
  VkiScriptCallInReg(VkeMapScaleSet, "VkgMapScaleSet", "gp");
  VkiScriptCallInReg(VkeMapAngleGet, "VkgMapAngleGet", "g>f");
  VkiScriptCallInReg(VkeMapAngleSet, "VkgMapAngleSet", "gf");
  VkiScriptCallInReg(VkeMapColorGet, "VkgMapColorGet", "g>c");
  VkiScriptCallInReg(VkeMapColorSet, "VkgMapColorSet", "gc");
  VkiScriptCallInReg(VkeMapFrameGet, "VkgMapFrameGet", "g>i");
  VkiScriptCallInReg(VkeMapFrameSet, "VkgMapFrameSet", "gi");
  VkiScriptCallInReg(VkeMapFrameQtyGet, "VkgMapFrameQtyGet", "g>i");
  VkiScriptCallInReg(VkeMapSizeGet, "VkgMapSizeGet", "g>p");
  VkiScriptCallInReg(VkeMapDepthGet, "VkgMapDepthGet", "g>i");
  // Source map, source x and y, destination map, rectangle, palette offset.
  VkiScriptCallInReg(VkeMapRectBlt, "VkgMapRectBlt", "giigri");
  VkiScriptCallInReg(VkeMapRectColFill, "VkgMapRectColFill", "grci");
  VkiScriptCallInReg(VkeMapRectColSwap, "VkgMapRectColSwap", "gr?");
  VkiScriptCallInReg(VkeMapColSwapListAdd, "VkgMapColSwapListAdd", "cc");
  VkiScriptCallInReg(VkeMapColSwapListReset, "VkgMapColSwapListReset", "");
}
