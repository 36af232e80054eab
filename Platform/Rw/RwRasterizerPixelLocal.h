// The per-pixel pipeline (depth test, colour and texture, alpha test, fog, blending, writes),
// inline for the scan loops.
#pragma once

#include <cstring>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRenderState.h"
#include "Base/Saturate.h"

namespace RwRzDetail {

inline RwInt32 Byte(RwReal f) {
  return f <= 0.0f ? 0 : (f >= 255.0f ? 255 : VkSatS32(f + 0.5f));
}

inline RwInt32 Mul(RwInt32 a, RwInt32 b) {
  return (a * b + 127) / 255;
}

inline bool AlphaPasses(RwInt32 func, RwInt32 a, RwInt32 ref) {
  switch (func) {
    case rwALPHATESTFUNCTIONNEVER:
      return false;
    case rwALPHATESTFUNCTIONLESS:
      return a < ref;
    case rwALPHATESTFUNCTIONEQUAL:
      return a == ref;
    case rwALPHATESTFUNCTIONLESSEQUAL:
      return a <= ref;
    case rwALPHATESTFUNCTIONGREATER:
      return a > ref;
    case rwALPHATESTFUNCTIONNOTEQUAL:
      return a != ref;
    case rwALPHATESTFUNCTIONGREATEREQUAL:
      return a >= ref;
    default:
      return true;
  }
}

struct Rgba {
  RwInt32 c[4];  // r, g, b, a in 0..255
};

// The factor for one channel k of the blend function f.
inline RwInt32 Factor(RwInt32 f, const Rgba& s, const Rgba& d, int k) {
  switch (f) {
    case rwBLENDZERO:
      return 0;
    case rwBLENDSRCCOLOR:
      return s.c[k];
    case rwBLENDINVSRCCOLOR:
      return 255 - s.c[k];
    case rwBLENDSRCALPHA:
      return s.c[3];
    case rwBLENDINVSRCALPHA:
      return 255 - s.c[3];
    case rwBLENDDESTALPHA:
      return d.c[3];
    case rwBLENDINVDESTALPHA:
      return 255 - d.c[3];
    case rwBLENDDESTCOLOR:
      return d.c[k];
    case rwBLENDINVDESTCOLOR:
      return 255 - d.c[k];
    case rwBLENDSRCALPHASAT:
      return k == 3 ? 255 : (s.c[3] < 255 - d.c[3] ? s.c[3] : 255 - d.c[3]);
    default:
      return 255;  // one, and any unknown value
  }
}

inline Rgba Blend(const RwRzContext& ctx, const Rgba& s, const Rgba& d) {
  Rgba o;
  for (int k = 0; k < 4; ++k) {
    RwInt32 v = (s.c[k] * Factor(ctx.srcBlend, s, d, k) + d.c[k] * Factor(ctx.dstBlend, s, d, k) + 127) / 255;
    o.c[k] = v > 255 ? 255 : v;
  }
  return o;
}

inline Rgba ReadTarget(const RwRzContext& ctx, RwInt32 x, RwInt32 y) {
  if (ctx.fast8888) {
    const RwUInt8* p = ctx.colourPixels + size_t(y) * ctx.colourStride + size_t(x) * 4;
    return {{p[0], p[1], p[2], p[3]}};
  }
  RwRGBA c = RwRasterPixelGet(ctx.colour, x, y);
  return {{c.red, c.green, c.blue, c.alpha}};
}

inline void WriteTarget(const RwRzContext& ctx, RwInt32 x, RwInt32 y, const Rgba& c) {
  if (ctx.fast8888) {
    RwUInt8* p = ctx.colourPixels + size_t(y) * ctx.colourStride + size_t(x) * 4;
    p[0] = RwUInt8(c.c[0]), p[1] = RwUInt8(c.c[1]), p[2] = RwUInt8(c.c[2]), p[3] = RwUInt8(c.c[3]);
    return;
  }
  RwRasterPixelSet(ctx.colour, x, y, {RwUInt8(c.c[0]), RwUInt8(c.c[1]), RwUInt8(c.c[2]), RwUInt8(c.c[3])});
}

inline float* DepthAt(const RwRzContext& ctx, RwInt32 x, RwInt32 y) {
  return reinterpret_cast<float*>(ctx.depthPixels + size_t(y) * ctx.depthStride + size_t(x) * 4);
}

inline Rgba Source(const RwRzContext& ctx, const RwRzVertex& v, const RwRGBA* flat) {
  Rgba s = flat ? Rgba{{flat->red, flat->green, flat->blue, flat->alpha}}
                : Rgba{{Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}};
  if (!ctx.textured) return s;
  RwRGBA t = RwRzSample(ctx.texture, v.u, v.v);
  return {{Mul(s.c[0], t.red), Mul(s.c[1], t.green), Mul(s.c[2], t.blue), Mul(s.c[3], t.alpha)}};
}

inline void Fog(const RwRzContext& ctx, RwReal f, Rgba* c) {
  RwInt32 k = Byte(f * 255.0f);
  const RwRGBA& fc = ctx.fogColour;
  c->c[0] = Mul(c->c[0], k) + Mul(fc.red, 255 - k);
  c->c[1] = Mul(c->c[1], k) + Mul(fc.green, 255 - k);
  c->c[2] = Mul(c->c[2], k) + Mul(fc.blue, 255 - k);
}

}  // namespace RwRzDetail

// Inline so the scan loop keeps the attributes in registers.
inline void RwRzPixelInline(const RwRzContext& ctx, RwInt32 x, RwInt32 y, const RwRzVertex& v,
                            const RwRGBA* flat) {
  using namespace RwRzDetail;
  float* depth = ctx.depthPixels != nullptr ? DepthAt(ctx, x, y) : nullptr;
  float stored = 1.0f;
  if (depth != nullptr) std::memcpy(&stored, depth, 4);
  if (ctx.zTest && !(v.z <= stored)) return;
  Rgba s = Source(ctx, v, flat);
  if (!AlphaPasses(ctx.alphaFunc, s.c[3], ctx.alphaRef)) return;
  if (ctx.fog) Fog(ctx, v.fog, &s);
  if (ctx.blend) s = Blend(ctx, s, ReadTarget(ctx, x, y));
  WriteTarget(ctx, x, y, s);
  if (ctx.zWrite) std::memcpy(depth, &v.z, 4);
}
