// The 2-D sprite record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"

constexpr int32_t SPRITE2D_VERTS = 4;  // a strip: top-left, bottom-left, top-right, bottom-right

// What the next draw rebuilds; all set at load.
enum Sprite2dChanged_ : uint32_t {
  SPRITE2D_CHANGED_COLOR = 0x01,
  SPRITE2D_CHANGED_ROT = 0x02,
  SPRITE2D_CHANGED_UV = 0x04,
  SPRITE2D_CHANGED_HOTSPOT = 0x08,
  SPRITE2D_CHANGED_SIZE = 0x10,
  SPRITE2D_CHANGED_POS = 0x20,
  SPRITE2D_CHANGED_ALL = 0x3F,
};

enum Sprite2dControl_ : uint32_t {
  SPRITE2D_CONTROL_RENDER = 0x01,
  SPRITE2D_CONTROL_FLIP_H = 0x02,
  SPRITE2D_CONTROL_FLIP_V = 0x04,
};

struct Sprite2dObj_ {
  VkeObjHdrRec_ hdr;
  uint32_t changedFlags;
  uint32_t controlFlags;
  int32_t filterMode;  // stored for scripts; drawing does not use it
  RwRGBA color;
  float angle;  // degrees
  RwV2d size;
  RwV2d pos;
  RwV2d hotSpot;                     // fractions of the size: (0, 0) top-left, (0.5, 0.5) centre
  RwV2d vertOfsArr[SPRITE2D_VERTS];  // corner offsets from pos before rotation
  RwV2d vertRotArr[SPRITE2D_VERTS];  // after rotation
  RwIm2DVertex vertArr[SPRITE2D_VERTS];
  int32_t frame;
  int32_t guidMapId;  // reference index of the map, kept so the map can be replaced
  uint32_t guidMap;
  uint32_t guidState;
};

// The loaded sprite of that identifier, or null (also for a member of another kind).
Sprite2dObj_* Sprite2dGet(uint32_t guid);

float Sprite2dSysNearZ();
void Sprite2dSysQuadDraw(const RwIm2DVertex* verts);
