// The per-pixel pipeline (depth test, colour and texture, alpha test, fog, blending, writes),
// inline for the scan loops.
#pragma once

#include <cmath>
#include <cstdint>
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

// {======================================================================
// Texture addressing and sampling over r, g, b, a texels packed little-endian in 32 bits
// =======================================================================

constexpr RwInt32 kCoordLimit = 1 << 28;  // keeps neighbour and period arithmetic inside 32 bits

inline RwUInt32 Pack(RwRGBA c) {
  return RwUInt32(c.red) | RwUInt32(c.green) << 8 | RwUInt32(c.blue) << 16 | RwUInt32(c.alpha) << 24;
}
inline RwRGBA Unpack(RwUInt32 c) {
  return {RwUInt8(c), RwUInt8(c >> 8), RwUInt8(c >> 16), RwUInt8(c >> 24)};
}

// The texel index along one axis, or -1 for a border texel.
inline RwInt32 Address(RwInt32 i, RwInt32 n, RwInt32 mode) {
  switch (mode) {
    case rwTEXTUREADDRESSCLAMP:
      return i < 0 ? 0 : (i >= n ? n - 1 : i);
    case rwTEXTUREADDRESSBORDER:
      return i < 0 || i >= n ? -1 : i;
    case rwTEXTUREADDRESSMIRROR: {
      RwInt32 m = ((i % (2 * n)) + 2 * n) % (2 * n);
      return m < n ? m : 2 * n - 1 - m;
    }
    default:
      return ((i % n) + n) % n;
  }
}

// A mask stands in for the modulo where a power-of-two size wraps (the same index in two's complement).
[[gnu::always_inline]] inline RwInt32 Address(RwInt32 i, RwInt32 n, RwInt32 mask, RwInt32 mode) {
  return mask >= 0 ? (i & mask) : Address(i, n, mode);
}

// The texel at (x, y) of the raster's rectangle, from its stored format.
inline RwRGBA TexelDecode(const RwRzTexture& t, RwInt32 x, RwInt32 y) {
  const RwUInt8* row = t.pixels + size_t(y) * size_t(t.stride);
  switch (t.depth) {
    case 32: {
      const RwUInt8* p = row + size_t(x) * 4;
      return {p[0], p[1], p[2], p[3]};
    }
    case 24: {
      const RwUInt8* p = row + size_t(x) * 3;
      return {p[0], p[1], p[2], 255};
    }
    case 16: {
      const RwUInt8* p = row + size_t(x) * 2;
      return RwPixelDecode16(RwUInt16(p[0] << 8 | p[1]), t.format);
    }
    case 8:
      return t.palette[row[x]];
    default: {
      // Views at an odd x keep the owner's nibble order.
      RwInt32 ox = t.raster->offsetX;
      RwUInt8 byte = row[(ox + x) / 2 - ox / 2];
      return t.palette[((ox + x) & 1) == 0 ? byte >> 4 : byte & 15];
    }
  }
}

[[gnu::always_inline]] inline RwUInt32 TexelAt(const RwRzTexture& t, RwInt32 x, RwInt32 y) {
  if (x < 0 || y < 0) return Pack(t.border);
  if (t.texels == nullptr) return Pack(TexelDecode(t, x, y));
  RwUInt32 c;
  std::memcpy(&c, t.texels + size_t(y) * size_t(t.pitch) + size_t(x) * 4, 4);
  return c;
}

[[gnu::always_inline]] inline RwInt32 Coord(RwReal floored) {
  RwInt32 i = VkSatS32(floored);
  return i < -kCoordLimit ? -kCoordLimit : (i > kCoordLimit ? kCoordLimit : i);
}

[[gnu::always_inline]] inline RwInt32 Weight(RwReal fraction) {
  RwInt32 w = VkSatS32(fraction * 256.0f);
  return w < 0 ? 0 : (w > 256 ? 256 : w);
}

// Two 16-bit lanes of a 32-bit word spread to two 32-bit lanes of a 64-bit word.
[[gnu::always_inline]] inline uint64_t Widen(RwUInt32 x) {
  return uint64_t(x & 0xFFFF) | uint64_t(x >> 16) << 32;
}

// Per channel: top = c00 (256 - fx) + c10 fx, bottom likewise, then (top (256 - fy) + bottom fy +
// 32768) >> 16. Two channels share a word: the first step fits 16-bit lanes (at most 255 x 256),
// the second 32-bit ones, so no lane carries into the next and every channel comes out exact.
[[gnu::always_inline]] inline RwUInt32 Mix(RwUInt32 c00, RwUInt32 c10, RwUInt32 c01, RwUInt32 c11, RwInt32 fx,
                                           RwInt32 fy) {
  constexpr RwUInt32 kLanes = 0x00FF00FF;
  constexpr uint64_t kRound = 0x0000800000008000ull;
  RwUInt32 gx = RwUInt32(256 - fx), ux = RwUInt32(fx);
  uint64_t gy = uint64_t(256 - fy), uy = uint64_t(fy);
  RwUInt32 topRb = (c00 & kLanes) * gx + (c10 & kLanes) * ux;
  RwUInt32 botRb = (c01 & kLanes) * gx + (c11 & kLanes) * ux;
  RwUInt32 topGa = (c00 >> 8 & kLanes) * gx + (c10 >> 8 & kLanes) * ux;
  RwUInt32 botGa = (c01 >> 8 & kLanes) * gx + (c11 >> 8 & kLanes) * ux;
  uint64_t rb = Widen(topRb) * gy + Widen(botRb) * uy + kRound;
  uint64_t ga = Widen(topGa) * gy + Widen(botGa) * uy + kRound;
  return RwUInt32(rb >> 16 & 0xFF) | RwUInt32(ga >> 16 & 0xFF) << 8 | RwUInt32(rb >> 48 & 0xFF) << 16 |
         RwUInt32(ga >> 48 & 0xFF) << 24;
}

[[gnu::always_inline]] inline RwUInt32 Bilinear(const RwRzTexture& t, RwReal u, RwReal v) {
  RwReal fu = u * RwReal(t.width) - 0.5f, fv = v * RwReal(t.height) - 0.5f;
  RwReal flu = std::floor(fu), flv = std::floor(fv);
  RwInt32 x = Coord(flu), y = Coord(flv);
  RwInt32 fx = Weight(fu - flu), fy = Weight(fv - flv);
  RwInt32 x0 = Address(x, t.width, t.maskU, t.addressU), x1 = Address(x + 1, t.width, t.maskU, t.addressU);
  RwInt32 y0 = Address(y, t.height, t.maskV, t.addressV), y1 = Address(y + 1, t.height, t.maskV, t.addressV);
  return Mix(TexelAt(t, x0, y0), TexelAt(t, x1, y0), TexelAt(t, x0, y1), TexelAt(t, x1, y1), fx, fy);
}

[[gnu::always_inline]] inline RwUInt32 Nearest(const RwRzTexture& t, RwReal u, RwReal v) {
  RwInt32 x = Coord(std::floor(u * RwReal(t.width))), y = Coord(std::floor(v * RwReal(t.height)));
  return TexelAt(t, Address(x, t.width, t.maskU, t.addressU), Address(y, t.height, t.maskV, t.addressV));
}

inline RwUInt32 Sample(const RwRzTexture& t, RwReal u, RwReal v) {
  return t.linear ? Bilinear(t, u, v) : Nearest(t, u, v);
}
// }======================================================================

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
  RwRGBA t = Unpack(Sample(ctx.texture, v.u, v.v));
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
