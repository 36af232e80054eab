// The out-of-line pixel pipeline, for lines.
#include "Platform/Rw/RwRasterizerPixelLocal.h"

void RwRzPixel(const RwRzContext& ctx, RwInt32 x, RwInt32 y, const RwRzVertex& v, const RwRGBA* flat) {
  RwRzPixelInline(ctx, x, y, v, flat);
}
