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

// The choices the span variants fix at compile time: the texture's sampling and the blend.
enum class RwRzTex { kNone, kNearest, kLinear, kUniform };
enum class RwRzMix { kOff, kSrcAlpha, kGeneral };

// A span drawn eight pixels at a time; fallback draws a part of it pixel by pixel (the few blocks
// whose colour is not a number).
using RwRzBlockFn = void (*)(const RwRzContext& ctx, const RwRzSpan& span, RwRzSpanFn fallback);
// The blocks for a texture kind and blend, on an 8888 target with no fog; null where the
// host lacks the vector instructions they are built for, for the general blend, or when switched off.
RwRzBlockFn RwRzBlockPick(RwRzTex tex, RwRzMix mix);
// On by default; VK_RASTER_BLOCKS=off or a test turns them off, so both ways can be compared.
void RwRzBlocksEnable(bool on);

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
