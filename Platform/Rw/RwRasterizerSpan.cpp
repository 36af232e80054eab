// The span variants: an 8888 target with the texture filter and the common source-alpha blend
// fixed at compile time, and the general pipeline for everything else.
#include "Platform/Rw/RwRasterizerSpanLocal.h"

namespace {

using namespace RwRzDetail;
using Tex = RwRzTex;
using Mix = RwRzMix;

void SpanGeneral(const RwRzContext& ctx, const RwRzSpan& s) {
  RwRzVertex at = s.at;
  for (RwInt32 i = 0; i < s.count; ++i, Step(&at, *s.dx)) {
    RwRzPixelInline(ctx, s.x + i, s.y, Resolve(s.divide, at), s.flat);
  }
}

template <Tex T>
[[gnu::always_inline]] inline Rgba Textured(const RwRzTexture& tex, Rgba s, const RwRzVertex& v) {
  if constexpr (T == Tex::kNone) {
    return s;
  } else {
    RwUInt32 t = T == Tex::kUniform  ? tex.uniformColour
                 : T == Tex::kLinear ? Bilinear(tex, v.u, v.v)
                                     : Nearest(tex, v.u, v.v);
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

// A span whose source colour cannot change along it: no depth, fog or perspective, a texture of
// one colour or none, and a flat colour or Gouraud steps of exactly zero (adding 0 leaves every
// pixel's value where the span starts). The colour and its alpha test are then worked out once,
// exactly as each pixel would, and only the blend with the target is left per pixel.
bool SourceConstant(const RwRzContext& ctx, const RwRzSpan& s) {
  if (ctx.zTest || ctx.zWrite || ctx.fog || s.divide) return false;
  const RwRzVertex& d = *s.dx;
  return s.flat != nullptr || (d.r == 0.0f && d.g == 0.0f && d.b == 0.0f && d.a == 0.0f);
}

template <Tex T, Mix M>
void SpanConstant(const RwRzContext& ctx, const RwRzSpan& s) {
  const RwRzVertex& v = s.at;
  Rgba c = s.flat != nullptr ? Rgba{{s.flat->red, s.flat->green, s.flat->blue, s.flat->alpha}}
                             : Rgba{{Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}};
  c = Textured<T>(ctx.texture, c, v);
  if (ctx.alphaFunc != rwALPHATESTFUNCTIONALWAYS && !AlphaPasses(ctx.alphaFunc, c.c[3], ctx.alphaRef)) return;
  RwUInt8* p = ctx.colourPixels + size_t(s.y) * size_t(ctx.colourStride) + size_t(s.x) * 4;
  const RwInt32 count = s.count;
  auto pack = [](const Rgba& o) {
    return RwUInt32(RwUInt8(o.c[0])) | RwUInt32(RwUInt8(o.c[1])) << 8 | RwUInt32(RwUInt8(o.c[2])) << 16 |
           RwUInt32(RwUInt8(o.c[3])) << 24;
  };
  if constexpr (M == Mix::kOff) {
    const RwUInt32 out = pack(c);
    for (RwInt32 i = 0; i < count; ++i, p += 4) std::memcpy(p, &out, 4);
  } else if constexpr (M == Mix::kSrcAlpha) {
    // s fs + d fd + 127 with s fs + 127 summed first: the same bits in wrapping arithmetic.
    const RwInt32 fd = 255 - c.c[3];
    RwInt32 k[4];
    for (int j = 0; j < 4; ++j) k[j] = RwInt32(RwUInt32(c.c[j]) * RwUInt32(c.c[3]) + 127u);
    for (RwInt32 i = 0; i < count; ++i, p += 4) {
      Rgba o;
      for (int j = 0; j < 4; ++j) {
        RwInt32 w = RwInt32(RwUInt32(k[j]) + RwUInt32(RwInt32(p[j]) * fd)) / 255;
        o.c[j] = w > 255 ? 255 : w;
      }
      const RwUInt32 out = pack(o);
      std::memcpy(p, &out, 4);
    }
  } else {
    for (RwInt32 i = 0; i < count; ++i, p += 4) {
      const RwUInt32 out = pack(Blend(ctx, c, {{p[0], p[1], p[2], p[3]}}));
      std::memcpy(p, &out, 4);
    }
  }
}

// Where the source colour comes from: worked out per pixel, or (its steps being exactly zero, or
// it being flat, and no perspective division) once per span; white once per span leaves the
// texel as it is, since (255 t + 127) / 255 is t for every texel value.
enum class Src { kPerPixel, kSteady, kWhite };

template <Tex T>
[[gnu::always_inline]] inline Rgba Sourced(const RwRzTexture& tex, Rgba c, const RwRzVertex& v, bool white) {
  if constexpr (T == Tex::kLinear || T == Tex::kNearest) {
    if (white) {
      RwUInt32 t = T == Tex::kLinear ? Bilinear(tex, v.u, v.v) : Nearest(tex, v.u, v.v);
      return {{RwInt32(t & 0xFF), RwInt32(t >> 8 & 0xFF), RwInt32(t >> 16 & 0xFF), RwInt32(t >> 24)}};
    }
  }
  return Textured<T>(tex, c, v);
}

// Source alpha over the target for a source of plain texel bytes: two channels to a word in
// 16-bit lanes. Every sum s a + d (255 - a) + 127 is at most 65152, where (x + 1 + (x >> 8)) >> 8
// is x / 255 exactly, and no lane carries into the next; the general blend's clamp never bites.
[[gnu::always_inline]] inline RwUInt32 OverSrcAlphaBytes(RwUInt32 src, const RwUInt8* dst) {
  constexpr RwUInt32 kLanes = 0x00FF00FF;
  RwUInt32 d;
  std::memcpy(&d, dst, 4);
  RwUInt32 a = src >> 24, ia = 255 - a;
  RwUInt32 rb = (src & kLanes) * a + (d & kLanes) * ia + 0x007F007F;
  RwUInt32 ga = (src >> 8 & kLanes) * a + (d >> 8 & kLanes) * ia + 0x007F007F;
  rb = (rb + 0x00010001 + (rb >> 8 & kLanes)) >> 8 & kLanes;
  ga = (ga + 0x00010001 + (ga >> 8 & kLanes)) >> 8 & kLanes;
  return rb | ga << 8;
}

// The context's fields live in locals for the loop: the byte stores to the target could
// otherwise alias them and force a reload at every pixel.
template <Tex T, Mix M, Src S>
void Span8888Loop(const RwRzContext& ctx, const RwRzSpan& s, Rgba steady) {
  RwUInt8* p = ctx.colourPixels + size_t(s.y) * size_t(ctx.colourStride) + size_t(s.x) * 4;
  float* depth = ctx.depthPixels != nullptr ? DepthAt(ctx, s.x, s.y) : nullptr;
  const RwRzTexture tex = ctx.texture;
  const RwRzVertex dx = *s.dx;
  const bool zTest = ctx.zTest, zWrite = ctx.zWrite, fog = ctx.fog, divide = s.divide,
             shaded = s.flat == nullptr;
  const RwInt32 alphaFunc = ctx.alphaFunc, alphaRef = ctx.alphaRef;
  const bool alphaAll = alphaFunc == rwALPHATESTFUNCTIONALWAYS;
  const Rgba flat = shaded ? Rgba{} : Rgba{{s.flat->red, s.flat->green, s.flat->blue, s.flat->alpha}};
  const RwInt32 count = s.count;
  RwRzVertex at = s.at;
  for (RwInt32 i = 0; i < count; ++i, p += 4, Step(&at, dx)) {
    RwRzVertex v = Resolve(divide, at);
    float stored = 1.0f;
    if (depth != nullptr) std::memcpy(&stored, depth + i, 4);
    if (zTest && !(v.z <= stored)) continue;
    if constexpr (S == Src::kWhite && M == Mix::kSrcAlpha && T != Tex::kNone && T != Tex::kUniform) {
      if (!fog) {
        RwUInt32 t = T == Tex::kLinear ? Bilinear(tex, v.u, v.v) : Nearest(tex, v.u, v.v);
        if (!alphaAll && !AlphaPasses(alphaFunc, RwInt32(t >> 24), alphaRef)) continue;
        RwUInt32 out = OverSrcAlphaBytes(t, p);
        std::memcpy(p, &out, 4);
        if (zWrite) std::memcpy(depth + i, &v.z, 4);
        continue;
      }
    }
    Rgba c;
    if constexpr (S == Src::kPerPixel) {
      c = shaded ? Rgba{{Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}} : flat;
    } else {
      c = steady;
    }
    c = Sourced<T>(tex, c, v, S == Src::kWhite);
    if (!alphaAll && !AlphaPasses(alphaFunc, c.c[3], alphaRef)) continue;
    if (fog) Fog(ctx, v.fog, &c);
    if constexpr (M == Mix::kSrcAlpha) {
      c = OverSrcAlpha(c, p);
    } else if constexpr (M == Mix::kGeneral) {
      c = Blend(ctx, c, {{p[0], p[1], p[2], p[3]}});
    }
    RwUInt32 out = RwUInt32(RwUInt8(c.c[0])) | RwUInt32(RwUInt8(c.c[1])) << 8 |
                   RwUInt32(RwUInt8(c.c[2])) << 16 | RwUInt32(RwUInt8(c.c[3])) << 24;
    std::memcpy(p, &out, 4);
    if (zWrite) std::memcpy(depth + i, &v.z, 4);
  }
}

constexpr RwInt32 kBlockSpanMin = 16;

template <Tex T, Mix M>
void PerPixel(const RwRzContext& ctx, const RwRzSpan& s) {
  Span8888Loop<T, M, Src::kPerPixel>(ctx, s, {});
}

// The pixel blocks take spans with no fog, a blend they know and texels to read
// where they lie, on hosts that have them.
template <Tex T, Mix M>
RwRzBlockFn Blocks(const RwRzContext& ctx) {
  if (M == Mix::kGeneral || ctx.fog) return nullptr;
  if constexpr (T == Tex::kLinear || T == Tex::kNearest) {
    // Texel offsets are gathered as 32-bit byte counts.
    const RwRzTexture& t = ctx.texture;
    if (t.texels == nullptr || int64_t(t.height) * t.pitch > INT32_MAX) return nullptr;
  }
  return RwRzBlockPick(T, M);
}

template <Tex T, Mix M>
void Span8888(const RwRzContext& ctx, const RwRzSpan& s) {
  if constexpr (T == Tex::kNone || T == Tex::kUniform) {
    if (SourceConstant(ctx, s)) return SpanConstant<T, M>(ctx, s);
  }
  const RwRzVertex& d = *s.dx;
  bool steady =
      !s.divide && (s.flat != nullptr || (d.r == 0.0f && d.g == 0.0f && d.b == 0.0f && d.a == 0.0f));
  // A short span costs the blocks more than it saves.
  if (s.count >= kBlockSpanMin) {
    if (RwRzBlockFn blocks = Blocks<T, M>(ctx)) return blocks(ctx, s, PerPixel<T, M>);
  }
  if (!steady) return Span8888Loop<T, M, Src::kPerPixel>(ctx, s, {});
  const RwRzVertex& v = s.at;
  Rgba c = s.flat != nullptr ? Rgba{{s.flat->red, s.flat->green, s.flat->blue, s.flat->alpha}}
                             : Rgba{{Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}};
  bool white = c.c[0] == 255 && c.c[1] == 255 && c.c[2] == 255 && c.c[3] == 255;
  if (white) return Span8888Loop<T, M, Src::kWhite>(ctx, s, c);
  return Span8888Loop<T, M, Src::kSteady>(ctx, s, c);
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
  if (ctx.texture.uniform) return PickMix<Tex::kUniform>(ctx);
  return ctx.texture.linear ? PickMix<Tex::kLinear>(ctx) : PickMix<Tex::kNearest>(ctx);
}
