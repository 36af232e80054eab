// The 3-D sprite record and the module's renderer side, shared by its files.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Transform/Transform.h"

constexpr uint32_t SPRITE3D_IO_SIZE = 100;
constexpr int32_t SPRITE3D_VERTS = 4;

// What the next draw rebuilds; all set at load. There is no position mark: the matrix places it.
enum Sprite3dChanged_ : uint32_t {
  SPRITE3D_CHANGED_COLOR = 0x01,
  SPRITE3D_CHANGED_ROT = 0x02,
  SPRITE3D_CHANGED_UV = 0x04,
  SPRITE3D_CHANGED_HOTSPOT = 0x08,
  SPRITE3D_CHANGED_SIZE = 0x10,
  SPRITE3D_CHANGED_ALL = 0x1F,
};

struct Sprite3dObj_ {
  VkeObjHdrRec_ hdr;
  VkeTransformRec_ transformRec;
  uint32_t changedFlags;
  uint32_t controlFlags;  // the 2-D sprite's bits: drawing, flips
  int32_t filterMode;
  RwRGBA color;
  float angle;  // degrees, within the quad's plane
  RwV2d size;   // world units
  RwV2d hotSpot;
  RwV2d vertOfsArr[SPRITE3D_VERTS];
  RxObjSpace3DVertex vertArr[SPRITE3D_VERTS];
  int32_t frame;
  int32_t guidMapId;
  uint32_t guidMap;
  uint32_t guidState;
};

Sprite3dObj_* Sprite3dGet(uint32_t guid);
void Sprite3dGeometryUpdate(Sprite3dObj_* sprite);

RwFrame* Sprite3dSysFrameCreate();
void Sprite3dSysFrameDestroy(RwFrame* frame);
// The frame's world matrix: right once a parent or a bone places the sprite.
const RwMatrix* Sprite3dSysWorldMatrix(RwFrame* frame);
void Sprite3dSysQuadDraw(const RxObjSpace3DVertex* verts, const RwMatrix* matrix);
