// The skin record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"

constexpr uint32_t UISKIN_IO_SIZE = 180;
constexpr int32_t UISKIN_CELLS = 9;  // top-left, top, top-right, left, centre, right, then the bottom row
constexpr int32_t UISKIN_VERTS = 4;  // a strip: top-left, bottom-left, top-right, bottom-right

struct UiBorder_ {
  float left, right, top, bottom;  // pixels
};

struct UiSkin_ {
  VkeObjHdrRec_ hdr;
  uint32_t guidState;
  RwRGBA color;
  UiBorder_ borders;
  int32_t mapId;                  // reference index, resolved at each draw
  RwV2d uvPtr[UISKIN_CELLS * 2];  // per cell: its top-left, then its bottom-right coordinate
};

// The loaded skin of that identifier, or null (also for a member of another kind).
UiSkin_* UiSkinGet(uint32_t guid);

float UiSkinSysNearZ();
void UiSkinSysCellDraw(const RwIm2DVertex* verts);
