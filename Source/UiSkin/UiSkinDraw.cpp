// Drawing a skin: nine strips, one per cell, corners at their border sizes.
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/UiSkin/UiSkin.h"
#include "Source/UiSkin/UiSkinLocal.h"
#include "Source/World/World.h"

namespace {

// Draws a skin as nine textured quads in its own colour. UiSkinRender sets the render state and
// map, cuts the rectangle along the borders into nine cells, and passes each to CellDraw, which
// pairs it with its two uvPtr corners and sends a four-vertex strip to the renderer.
void CellDraw(const UiSkin_* skin, int32_t cell, const UiRect_& r, float z) {
  const RwV2d a = skin->uvPtr[cell * 2], b = skin->uvPtr[cell * 2 + 1];
  const float x0 = r.left + 0.5f, y0 = r.top + 0.5f;
  const float x1 = r.left + r.width + 0.5f, y1 = r.top + r.height + 0.5f;
  const RwRGBA c = skin->color;
  const RwIm2DVertex v[UISKIN_VERTS] = {{x0, y0, z, c.red, c.green, c.blue, c.alpha, a.x, a.y},
                                        {x0, y1, z, c.red, c.green, c.blue, c.alpha, a.x, b.y},
                                        {x1, y0, z, c.red, c.green, c.blue, c.alpha, b.x, a.y},
                                        {x1, y1, z, c.red, c.green, c.blue, c.alpha, b.x, b.y}};
  UiSkinSysCellDraw(v);
}

}  // namespace

// Borders are not limited: a rectangle smaller than its borders draws with negative inner sizes.
void UiSkinRender(uint32_t guidObj, const UiRect_* size) {
  const UiSkin_* skin = UiSkinGet(guidObj);
  if (skin == nullptr || size == nullptr) return;
  VkeRenderStateSet(skin->guidState);
  const uint32_t guidMap = VkiWorldMbrRefGuidGet(&skin->hdr, skin->mapId);
  // A skin whose map reference is 0 draws with raster 0.
  VkeRenderStateCurrSet(1, guidMap != 0 ? VkeMapRasterGet(guidMap) : 0);
  const float l = size->left, t = size->top, w = size->width, h = size->height;
  const UiBorder_& bd = skin->borders;
  // With left 100, width 200 and side borders of 16, il is 116, ir is 284 and iw is 168.
  const float il = l + bd.left, ir = l + w - bd.right, it = t + bd.top, ib = t + h - bd.bottom;
  const float iw = w - bd.left - bd.right, ih = h - bd.top - bd.bottom;
  // The order must match uvPtr, because CellDraw uses the same index for both.
  const UiRect_ cells[UISKIN_CELLS] = {
      {l, t, bd.left, bd.top},     {il, t, iw, bd.top},     {ir, t, bd.right, bd.top},
      {l, it, bd.left, ih},        {il, it, iw, ih},        {ir, it, bd.right, ih},
      {l, ib, bd.left, bd.bottom}, {il, ib, iw, bd.bottom}, {ir, ib, bd.right, bd.bottom}};
  const float z = UiSkinSysNearZ();
  for (int32_t i = 0; i < UISKIN_CELLS; ++i) CellDraw(skin, i, cells[i], z);
}
