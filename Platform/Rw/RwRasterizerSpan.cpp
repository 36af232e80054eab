// The span variants: an 8888 target with the texture filter and the common source-alpha blend
// fixed at compile time, and the general pipeline for everything else.
#include "Platform/Rw/RwRasterizerSpanLocal.h"

namespace {

using namespace RwRzDetail;

enum class Tex { kNone, kNearest, kLinear };
enum class Mix { kOff, kSrcAlpha, kGeneral };

void SpanGeneral(const RwRzContext& ctx, const RwRzSpan& s) {
  RwRzVertex at = s.at;
  for (RwInt32 i = 0; i < s.count; ++i, Step(&at, *s.dx)) {
    RwRzPixelInline(ctx, s.x + i, s.y, Resolve(s.divide, at), s.flat);
  }
}

template <Tex T>
Rgba Textured(const RwRzContext& ctx, Rgba s, const RwRzVertex& v) {
  if constexpr (T == Tex::kNone) {
    return s;
  } else {
    RwUInt32 t = T == Tex::kLinear ? Bilinear(ctx.texture, v.u, v.v) : Nearest(ctx.texture, v.u, v.v);
    RwInt32 tr = RwInt32(t & 0xFF), tg = RwInt32(t >> 8 & 0xFF), tb = RwInt32(t >> 16 & 0xFF),
            ta = RwInt32(t >> 24);
    return {{Mul(s.c[0], tr), Mul(s.c[1], tg), Mul(s.c[2], tb), Mul(s.c[3], ta)}};
  }
}

// Source alpha over the target, as the general blend computes it for that pair of factors.
inline Rgba OverSrcAlpha(const Rgba& s, const RwUInt8* d) {
  RwInt32 fs = s.c[3], fd = 255 - s.c[3];
  Rgba o;
  for (int k = 0; k < 4; ++k) {
    RwInt32 v = (s.c[k] * fs + RwInt32(d[k]) * fd + 127) / 255;
    o.c[k] = v > 255 ? 255 : v;
  }
  return o;
}

template <Tex T, Mix M>
void Span8888(const RwRzContext& ctx, const RwRzSpan& s) {
  RwUInt8* p = ctx.colourPixels + size_t(s.y) * size_t(ctx.colourStride) + size_t(s.x) * 4;
  float* depth = ctx.depthPixels != nullptr ? DepthAt(ctx, s.x, s.y) : nullptr;
  bool alphaAll = ctx.alphaFunc == rwALPHATESTFUNCTIONALWAYS;
  Rgba flat = s.flat != nullptr ? Rgba{{s.flat->red, s.flat->green, s.flat->blue, s.flat->alpha}} : Rgba{};
  RwRzVertex at = s.at;
  for (RwInt32 i = 0; i < s.count; ++i, p += 4, Step(&at, *s.dx)) {
    RwRzVertex v = Resolve(s.divide, at);
    float stored = 1.0f;
    if (depth != nullptr) std::memcpy(&stored, depth + i, 4);
    if (ctx.zTest && !(v.z <= stored)) continue;
    Rgba c = s.flat != nullptr ? flat : Rgba{{Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}};
    c = Textured<T>(ctx, c, v);
    if (!alphaAll && !AlphaPasses(ctx.alphaFunc, c.c[3], ctx.alphaRef)) continue;
    if (ctx.fog) Fog(ctx, v.fog, &c);
    if constexpr (M == Mix::kSrcAlpha) {
      c = OverSrcAlpha(c, p);
    } else if constexpr (M == Mix::kGeneral) {
      c = Blend(ctx, c, {{p[0], p[1], p[2], p[3]}});
    }
    p[0] = RwUInt8(c.c[0]), p[1] = RwUInt8(c.c[1]), p[2] = RwUInt8(c.c[2]), p[3] = RwUInt8(c.c[3]);
    if (ctx.zWrite) std::memcpy(depth + i, &v.z, 4);
  }
}

template <Tex T>
RwRzSpanFn PickMix(const RwRzContext& ctx) {
  if (!ctx.blend) return Span8888<T, Mix::kOff>;
  if (ctx.srcBlend == rwBLENDSRCALPHA && ctx.dstBlend == rwBLENDINVSRCALPHA)
    return Span8888<T, Mix::kSrcAlpha>;
  return Span8888<T, Mix::kGeneral>;
}

}  // namespace

RwRzSpanFn RwRzSpanPick(const RwRzContext& ctx) {
  if (!ctx.fast8888) return SpanGeneral;
  if (!ctx.textured) return PickMix<Tex::kNone>(ctx);
  return ctx.texture.linear ? PickMix<Tex::kLinear>(ctx) : PickMix<Tex::kNearest>(ctx);
}
