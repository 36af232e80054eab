// Drawing a 2-D sprite: the marked parts of the strip rebuilt in cascade, then one draw.
#include <utility>

#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Sprite2d/Sprite2dLocal.h"
#include "Source/Trig/Trig.h"

namespace {

void ColorBuild(Sprite2dObj_* s) {
  for (RwIm2DVertex& v : s->vertArr) {
    v.r = s->color.red;
    v.g = s->color.green;
    v.b = s->color.blue;
    v.a = s->color.alpha;
  }
}

void UvBuild(Sprite2dObj_* s) {
  float u[SPRITE2D_VERTS], v[SPRITE2D_VERTS];
  VkiSprite2dUvCalc(s->frame, VkeMapFrameQtyGet(s->guidMap), s->controlFlags, u, v);
  for (int32_t i = 0; i < SPRITE2D_VERTS; ++i) {
    s->vertArr[i].u = u[i];
    s->vertArr[i].v = v[i];
  }
}

void OffsetsBuild(Sprite2dObj_* s) {
  const float w = s->size.x, h = s->size.y, hx = s->hotSpot.x, hy = s->hotSpot.y;
  s->vertOfsArr[0] = {-hx * w, -hy * h};
  s->vertOfsArr[1] = {-hx * w, (1.0f - hy) * h};
  s->vertOfsArr[2] = {(1.0f - hx) * w, -hy * h};
  s->vertOfsArr[3] = {(1.0f - hx) * w, (1.0f - hy) * h};
}

void RotationBuild(Sprite2dObj_* s) {
  for (int32_t i = 0; i < SPRITE2D_VERTS; ++i) {
    s->vertRotArr[i] = s->vertOfsArr[i];
    if (s->angle != 0.0f) VkeTrig2dRot(&s->vertRotArr[i], s->angle);
  }
}

void PositionBuild(Sprite2dObj_* s) {
  for (int32_t i = 0; i < SPRITE2D_VERTS; ++i) {
    s->vertArr[i].x = s->pos.x + s->vertRotArr[i].x;
    s->vertArr[i].y = s->pos.y + s->vertRotArr[i].y;
  }
}

// A new anchor point or size recomputes the offsets, which forces the rotation, which forces the
// position; a new position only moves the vertices.
void Rebuild(Sprite2dObj_* s) {
  uint32_t& c = s->changedFlags;
  if (c & SPRITE2D_CHANGED_COLOR) {
    ColorBuild(s);
    c &= ~SPRITE2D_CHANGED_COLOR;
  }
  if (c & SPRITE2D_CHANGED_UV) {
    UvBuild(s);
    c &= ~SPRITE2D_CHANGED_UV;
  }
  if (c & (SPRITE2D_CHANGED_HOTSPOT | SPRITE2D_CHANGED_SIZE)) {
    OffsetsBuild(s);
    c = (c & ~(SPRITE2D_CHANGED_HOTSPOT | SPRITE2D_CHANGED_SIZE)) | SPRITE2D_CHANGED_ROT;
  }
  if (c & SPRITE2D_CHANGED_ROT) {
    RotationBuild(s);
    c = (c & ~SPRITE2D_CHANGED_ROT) | SPRITE2D_CHANGED_POS;
  }
  if (c & SPRITE2D_CHANGED_POS) {
    PositionBuild(s);
    c &= ~SPRITE2D_CHANGED_POS;
  }
}

}  // namespace

// The frame is a horizontal band of the map's vertical strip of frames; flipping swaps the ends.
void VkiSprite2dUvCalc(int32_t frame, int32_t frameQty, uint32_t controlFlags, float u[4], float v[4]) {
  const float n = static_cast<float>(frameQty);
  float u0 = 0.0f, u1 = 1.0f;
  float v0 = static_cast<float>(frame) / n, v1 = static_cast<float>(frame + 1) / n;
  if (controlFlags & SPRITE2D_CONTROL_FLIP_H) std::swap(u0, u1);
  if (controlFlags & SPRITE2D_CONTROL_FLIP_V) std::swap(v0, v1);
  u[0] = u[1] = u0;
  u[2] = u[3] = u1;
  v[0] = v[2] = v0;
  v[1] = v[3] = v1;
}

// A sprite that cannot draw keeps its marks until the next draw that succeeds.
void VkeSprite2dRender(uint32_t guid) {
  Sprite2dObj_* s = Sprite2dGet(guid);
  if (s == nullptr || !(s->controlFlags & SPRITE2D_CONTROL_RENDER)) return;
  if (VkiMapRasterGet(s->guidMap) == nullptr) return;
  if (s->changedFlags != 0) Rebuild(s);
  VkeRenderStateSet(s->guidState);
  VkeRenderStateCurrSet(1, VkeMapRasterGet(s->guidMap));
  Sprite2dSysQuadDraw(s->vertArr);
}
