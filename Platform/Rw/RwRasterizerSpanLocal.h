// Spans of one triangle row: the pixel pipeline with its per-draw choices (texture filter, blend)
// made once per triangle instead of once per pixel. Every variant does exactly the integer and
// float steps of the general pipeline, so the pixels are the same whichever runs.
#pragma once

#include "Platform/Rw/RwRasterizerPixelLocal.h"

// A row's run of covered pixels: count pixels from (x, y), with the screen-linear attributes of
// the first one; dx steps them along x, divide says they need the perspective division.
struct RwRzSpan {
  RwInt32 x, y, count;
  RwRzVertex at;
  const RwRzVertex* dx;
  bool divide;
  const RwRGBA* flat;  // null for Gouraud shading
};

using RwRzSpanFn = void (*)(const RwRzContext& ctx, const RwRzSpan& span);

// The variant for the context's states.
RwRzSpanFn RwRzSpanPick(const RwRzContext& ctx);

namespace RwRzDetail {

inline void Step(RwRzVertex* v, const RwRzVertex& d) {
  v->z += d.z, v->q += d.q, v->r += d.r, v->g += d.g, v->b += d.b, v->a += d.a;
  v->u += d.u, v->v += d.v, v->fog += d.fog;
}

// The perspective-correct values at a pixel from the screen-linear ones.
inline RwRzVertex Resolve(bool divide, const RwRzVertex& linear) {
  if (!divide || linear.q == 0.0f) return linear;
  RwReal k = 1.0f / linear.q;
  RwRzVertex o = linear;
  o.r *= k, o.g *= k, o.b *= k, o.a *= k, o.u *= k, o.v *= k, o.fog *= k;
  return o;
}

}  // namespace RwRzDetail
