// Blocks of eight pixels: the per-pixel steps of the 8888 span loop for spans with no fog, each step done on
// the eight pixels at once. Every lane takes exactly the float or integer step the loop takes for its pixel:
// the attributes still advance one add at a time, in order, and only the work that follows (the division,
// rounding, sampling and blending) runs side by side. Integer maths runs two channels to a 32-bit lane in
// 16-bit lanes, every product and sum kept below 65536, so no lane wraps or carries into the next.
//
// Built for AVX2 (chosen at run time: on older x86 hosts and elsewhere the loop draws pixel by
// pixel); eight-lane vectors split into SSE2 halves run slower than that loop.
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "Platform/Rw/RwRasterizerSpanLocal.h"

// GCC only: the target pragmas below are its own (other compilers draw pixel by pixel).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VK_RZ_BLOCKS 1
#endif

#ifdef VK_RZ_BLOCKS

#include <immintrin.h>

// The vectors never cross a call out of this file (their helpers are inlined), so their calling
// convention does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

using namespace RwRzDetail;
using Tex = RwRzTex;
using Mix = RwRzMix;

constexpr int kBlock = 8;
using VF = float __attribute__((vector_size(kBlock * 4)));
using VI = RwInt32 __attribute__((vector_size(kBlock * 4)));
using VU = RwUInt32 __attribute__((vector_size(kBlock * 4)));
// Two channels of a pixel to a 32-bit lane, as 16-bit lanes: red and blue, or green and alpha.
using V16 = RwUInt16 __attribute__((vector_size(kBlock * 4)));

[[gnu::always_inline]] inline VF Splat(float f) {
  return VF{} + f;
}
[[gnu::always_inline]] inline VI Splat(RwInt32 i) {
  return VI{} + i;
}
[[gnu::always_inline]] inline VF Load(const float* f) {
  VF v;
  std::memcpy(&v, f, sizeof v);
  return v;
}
[[gnu::always_inline]] inline VI Load(const RwInt32* f) {
  VI v;
  std::memcpy(&v, f, sizeof v);
  return v;
}
[[gnu::always_inline]] inline VI ToInt(VF v) {  // every lane already inside the int range
  return __builtin_convertvector(v, VI);
}

// std::floor lane by lane: values of 2^23 and more (and NaN and the infinities) are whole already;
// the rest truncate and step down where truncation rounded up. A -0 comes out +0, which no caller
// can tell apart (both give coordinate 0 and leave the fraction's weight at 0).
[[gnu::always_inline]] inline VF Floor(VF x) {
  VI bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= 0x7FFFFFFF;
  VF magnitude;
  std::memcpy(&magnitude, &bits, sizeof magnitude);
  VI small = magnitude < Splat(8388608.0f);
  VF xs = small ? x : Splat(0.0f);
  VF t = __builtin_convertvector(ToInt(xs), VF);
  t -= t > xs ? Splat(1.0f) : Splat(0.0f);
  return small ? t : x;
}

// Byte(): 0 at or below 0, 255 at or above 255, else rounded; NaN gives VkSatS32's INT_MIN.
[[gnu::always_inline]] inline VI ByteV(VF f) {
  VI in = (f > Splat(0.0f)) & (f < Splat(255.0f));
  VI rounded = ToInt(in ? f + 0.5f : Splat(0.0f));
  VI outside = f >= Splat(255.0f) ? Splat(255) : (f <= Splat(0.0f) ? Splat(0) : Splat(RwInt32(INT32_MIN)));
  return in ? rounded : outside;
}

// Coord(): the saturating conversion clamped to +-2^28, NaN to -2^28 (VkSatS32 gives INT_MIN).
[[gnu::always_inline]] inline VI CoordV(VF floored) {
  constexpr float kLimit = float(kCoordLimit);
  VF c = floored > Splat(kLimit) ? Splat(kLimit) : (floored >= Splat(-kLimit) ? floored : Splat(-kLimit));
  return ToInt(c);
}

// Weight(): the fraction times 256, truncated, clamped to 0..256 (NaN to 0).
[[gnu::always_inline]] inline VI WeightV(VF fraction) {
  VF w = fraction * 256.0f;
  return ToInt(w > Splat(0.0f) ? (w < Splat(256.0f) ? w : Splat(256.0f)) : Splat(0.0f));
}

// Per 16-bit lane, x / 255 for x <= 65152 (the sum stays below 65536).
[[gnu::always_inline]] inline V16 Div255(V16 x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// The red and blue (k 0) or green and alpha (k 1) bytes of packed texels, each in its 16-bit lane.
[[gnu::always_inline]] inline V16 Pair(VI packed, int k) {
  return V16(VU(packed) >> (8 * k) & 0x00FF00FF);
}

// A value below 65536 in both 16-bit lanes of each 32-bit lane.
[[gnu::always_inline]] inline V16 Both(VI v) {
  return V16(v | v << 16);
}

[[gnu::always_inline]] inline VI AlphaPassesV(RwInt32 func, VI a, RwInt32 ref) {
  VI r = Splat(ref);
  switch (func) {
    case rwALPHATESTFUNCTIONNEVER:
      return Splat(0);
    case rwALPHATESTFUNCTIONLESS:
      return a < r;
    case rwALPHATESTFUNCTIONEQUAL:
      return a == r;
    case rwALPHATESTFUNCTIONLESSEQUAL:
      return a <= r;
    case rwALPHATESTFUNCTIONGREATER:
      return a > r;
    case rwALPHATESTFUNCTIONNOTEQUAL:
      return a != r;
    case rwALPHATESTFUNCTIONGREATEREQUAL:
      return a >= r;
    default:
      return Splat(-1);
  }
}

// out[k] lane j = in[j] lane k.
[[gnu::always_inline]] inline void Transpose(const VF in[8], VF out[8]) {
  __m256 t[8], u[8];
  for (int j = 0; j < 8; j += 2) {
    t[j] = _mm256_unpacklo_ps(__m256(in[j]), __m256(in[j + 1]));
    t[j + 1] = _mm256_unpackhi_ps(__m256(in[j]), __m256(in[j + 1]));
  }
  for (int j = 0; j < 8; j += 4) {
    u[j] = _mm256_shuffle_ps(t[j], t[j + 2], 0x44);
    u[j + 1] = _mm256_shuffle_ps(t[j], t[j + 2], 0xEE);
    u[j + 2] = _mm256_shuffle_ps(t[j + 1], t[j + 3], 0x44);
    u[j + 3] = _mm256_shuffle_ps(t[j + 1], t[j + 3], 0xEE);
  }
  for (int k = 0; k < 4; ++k) {
    out[k] = VF(_mm256_permute2f128_ps(u[k], u[k + 4], 0x20));
    out[k + 4] = VF(_mm256_permute2f128_ps(u[k], u[k + 4], 0x31));
  }
}

[[gnu::always_inline]] inline bool AnyLane(VI m) {
  RwInt32 lanes[kBlock];
  std::memcpy(lanes, &m, sizeof lanes);
  RwInt32 any = 0;
  for (int j = 0; j < kBlock; ++j) any |= lanes[j];
  return any != 0;
}

// Texel indices of a block along one axis: the mask where it stands in for the wrap, else each
// lane through the general addressing.
[[gnu::always_inline]] inline VI AddressV(VI i, RwInt32 n, RwInt32 mask, RwInt32 mode) {
  if (mask >= 0) return i & mask;
  RwInt32 in[kBlock], out[kBlock];
  std::memcpy(in, &i, sizeof in);
  for (int j = 0; j < kBlock; ++j) out[j] = Address(in[j], n, mode);
  return Load(out);
}

// The texels at (x, y), the border colour where either is -1; the hardware gathers them.
[[gnu::always_inline]] inline VI Gather(const RwRzTexture& t, VI x, VI y) {
  VI inside = (x >= 0) & (y >= 0);
  VI offsets = inside ? y * t.pitch + x * 4 : Splat(0);
  VI border = Splat(RwInt32(Pack(t.border)));
  return VI(_mm256_mask_i32gather_epi32(__m256i(border), reinterpret_cast<const int*>(t.texels),
                                        __m256i(offsets), __m256i(inside), 1));
}

// The texture's colour for each lane, as its red-blue and green-alpha pairs. Bilinear: per
// channel, top = c00 (256 - fx) + c10 fx and bottom alike stay below 65281, then (top (256 - fy) +
// bottom fy + 32768) >> 16 is worked out from the tops' and bottoms' high and low bytes so that
// no 16-bit lane overflows: with A = th gy + bh fy and B = tl gy + bl fy (each below 65281), the
// sum is 256 A + B + 32768, whose bits from 16 up are (A >> 8) + (((A & 255) + (B >> 8) + 128) >> 8).
template <Tex T>
[[gnu::always_inline]] inline void SampleV(const RwRzTexture& t, VF u, VF v, V16 pair[2]) {
  if constexpr (T == Tex::kLinear) {
    VF fu = u * RwReal(t.width) - 0.5f, fv = v * RwReal(t.height) - 0.5f;
    VF flu = Floor(fu), flv = Floor(fv);
    VI x = CoordV(flu), y = CoordV(flv);
    VI fx = WeightV(fu - flu), fy = WeightV(fv - flv);
    VI x0 = AddressV(x, t.width, t.maskU, t.addressU), x1 = AddressV(x + 1, t.width, t.maskU, t.addressU);
    VI y0 = AddressV(y, t.height, t.maskV, t.addressV), y1 = AddressV(y + 1, t.height, t.maskV, t.addressV);
    VI t00 = Gather(t, x0, y0), t10 = Gather(t, x1, y0), t01 = Gather(t, x0, y1), t11 = Gather(t, x1, y1);
    V16 ux = Both(fx), gx = Both(256 - fx), uy = Both(fy), gy = Both(256 - fy);
    for (int k = 0; k < 2; ++k) {
      V16 top = Pair(t00, k) * gx + Pair(t10, k) * ux;
      V16 bottom = Pair(t01, k) * gx + Pair(t11, k) * ux;
      V16 a = (top >> 8) * gy + (bottom >> 8) * uy;
      V16 b = (top & 255) * gy + (bottom & 255) * uy;
      pair[k] = (a >> 8) + (((a & 255) + (b >> 8) + 128) >> 8);
    }
  } else {
    VI x = CoordV(Floor(u * RwReal(t.width))), y = CoordV(Floor(v * RwReal(t.height)));
    VI texel =
        Gather(t, AddressV(x, t.width, t.maskU, t.addressU), AddressV(y, t.height, t.maskV, t.addressV));
    pair[0] = Pair(texel, 0), pair[1] = Pair(texel, 1);
  }
}

template <Tex T, Mix M>
void SpanBlocks(const RwRzContext& ctx, const RwRzSpan& s, RwRzSpanFn fallback) {
  RwUInt8* p = ctx.colourPixels + size_t(s.y) * size_t(ctx.colourStride) + size_t(s.x) * 4;
  const RwRzTexture tex = ctx.texture;
  const RwRzVertex dx = *s.dx;
  const bool divide = s.divide, shaded = s.flat == nullptr;
  const RwInt32 alphaFunc = ctx.alphaFunc, alphaRef = ctx.alphaRef;
  const bool alphaAll = alphaFunc == rwALPHATESTFUNCTIONALWAYS;
  constexpr bool kTextured = T == Tex::kLinear || T == Tex::kNearest;
  VI flat[4] = {};
  if (!shaded) {
    flat[0] = Splat(RwInt32(s.flat->red)), flat[1] = Splat(RwInt32(s.flat->green));
    flat[2] = Splat(RwInt32(s.flat->blue)), flat[3] = Splat(RwInt32(s.flat->alpha));
  }
  const RwInt32 count = s.count;
  VF at = {s.at.q, s.at.r, s.at.g, s.at.b, s.at.a, s.at.u, s.at.v, s.at.z};
  const VF step = {dx.q, dx.r, dx.g, dx.b, dx.a, dx.u, dx.v, dx.z};
  float* depth = ctx.depthPixels != nullptr ? DepthAt(ctx, s.x, s.y) : nullptr;
  const bool zTest = ctx.zTest, zWrite = ctx.zWrite;
  for (RwInt32 i = 0; i < count; i += kBlock, p += 4 * kBlock, depth += depth != nullptr ? kBlock : 0) {
    const int n = count - i < kBlock ? int(count - i) : kBlock;
    // The attributes one add at a time, lane by lane in one vector (q, r, g, b, a, u, v), the
    // pixels' rows then turned into one vector per attribute.
    const VF start = at;
    VF rows[kBlock];
    if (n == kBlock) {
      for (int j = 0; j < kBlock; ++j) rows[j] = at, at += step;
    } else {
      for (int j = 0; j < kBlock; ++j) {
        rows[j] = at;
        if (j < n) at += step;
      }
    }
    VF col[kBlock];
    Transpose(rows, col);
    // The depth test comes first, then the alpha test; a pixel that fails either keeps its colour
    // and its depth. A block hidden whole is left as it is.
    VI pass = Splat(-1);
    VF stored = Splat(1.0f);
    if (depth != nullptr) {
      if (n == kBlock)
        std::memcpy(&stored, depth, sizeof stored);
      else
        for (int j = 0; j < n; ++j) std::memcpy(reinterpret_cast<RwUInt8*>(&stored) + 4 * j, depth + j, 4);
    }
    if (zTest) {
      pass = col[7] <= stored;
      if (n < kBlock) pass &= Splat(n) > VI{0, 1, 2, 3, 4, 5, 6, 7};
      if (!AnyLane(pass)) continue;
    }
    VF vq = col[0], k = Splat(1.0f), vu = col[5], vv = col[6];
    VI keep = Splat(-1);  // lanes whose values stay linear
    if (divide) {
      keep = vq == Splat(0.0f);
      k = 1.0f / vq;
      if (kTextured) vu = keep ? vu : vu * k, vv = keep ? vv : vv * k;
    }
    VI c[4];
    if (shaded) {
      const VF* f = col + 1;
      for (int j = 0; j < 4; ++j) c[j] = ByteV(divide ? (keep ? f[j] : f[j] * k) : f[j]);
      // A NaN colour takes the general integer steps (wrapping products): leave the block to them.
      if (AnyLane((c[0] | c[1] | c[2] | c[3]) < 0)) {
        RwRzVertex from = s.at;
        from.q = start[0], from.r = start[1], from.g = start[2], from.b = start[3], from.a = start[4];
        from.u = start[5], from.v = start[6], from.z = start[7];
        fallback(ctx, {s.x + i, s.y, n, from, s.dx, s.divide, s.flat});
        continue;
      }
    } else {
      for (int j = 0; j < 4; ++j) c[j] = flat[j];
    }
    // The source as red-blue and green-alpha pairs: the colour, times the texel's where there is one.
    V16 src[2] = {V16(c[0] | c[2] << 16), V16(c[1] | c[3] << 16)};
    if constexpr (kTextured) {
      V16 texel[2];
      SampleV<T>(tex, vu, vv, texel);
      for (int k = 0; k < 2; ++k) src[k] = Div255(src[k] * texel[k] + 127);
    } else if constexpr (T == Tex::kUniform) {
      for (int k = 0; k < 2; ++k) src[k] = Div255(src[k] * Pair(Splat(RwInt32(tex.uniformColour)), k) + 127);
    }
    VI d = Splat(0);
    if (n == kBlock)
      std::memcpy(&d, p, sizeof d);
    else
      for (int j = 0; j < n; ++j) std::memcpy(reinterpret_cast<RwUInt8*>(&d) + 4 * j, p + 4 * j, 4);
    VI alpha = VI(VU(src[1]) >> 16);
    VI out;
    if constexpr (M == Mix::kSrcAlpha) {
      V16 fs = Both(alpha), fd = Both(255 - alpha);
      V16 o[2];
      for (int k = 0; k < 2; ++k) o[k] = Div255(src[k] * fs + Pair(d, k) * fd + 127);
      out = VI(o[0]) | VI(o[1]) << 8;
    } else {
      out = VI(src[0]) | VI(src[1]) << 8;
    }
    if (!alphaAll) pass &= AlphaPassesV(alphaFunc, alpha, alphaRef);
    out = pass ? out : d;
    if (n == kBlock)
      std::memcpy(p, &out, sizeof out);
    else
      for (int j = 0; j < n; ++j) std::memcpy(p + 4 * j, reinterpret_cast<const RwUInt8*>(&out) + 4 * j, 4);
    if (zWrite) {
      VF written = pass ? col[7] : stored;
      if (n == kBlock)
        std::memcpy(depth, &written, sizeof written);
      else
        for (int j = 0; j < n; ++j)
          std::memcpy(depth + j, reinterpret_cast<const RwUInt8*>(&written) + 4 * j, 4);
    }
  }
}
}  // namespace

#pragma GCC pop_options

namespace {

// -1 until first asked; read by every drawing thread.
std::atomic<int> gBlocksOn{-1};

bool On() {
  int on = gBlocksOn.load(std::memory_order_relaxed);
  if (on < 0) {
    const char* env = std::getenv("VK_RASTER_BLOCKS");
    on = __builtin_cpu_supports("avx2") && !(env != nullptr && std::string_view(env) == "off");
    gBlocksOn.store(on, std::memory_order_relaxed);
  }
  return on != 0;
}

template <RwRzTex T>
RwRzBlockFn ForMix(RwRzMix mix) {
  return mix == Mix::kOff        ? SpanBlocks<T, Mix::kOff>
         : mix == Mix::kSrcAlpha ? SpanBlocks<T, Mix::kSrcAlpha>
                                 : nullptr;
}

}  // namespace

RwRzBlockFn RwRzBlockPick(RwRzTex tex, RwRzMix mix) {
  if (!On()) return nullptr;
  switch (tex) {
    case Tex::kNone:
      return ForMix<Tex::kNone>(mix);
    case Tex::kNearest:
      return ForMix<Tex::kNearest>(mix);
    case Tex::kLinear:
      return ForMix<Tex::kLinear>(mix);
    default:
      return ForMix<Tex::kUniform>(mix);
  }
}

void RwRzBlocksEnable(bool on) {
  gBlocksOn.store(on && __builtin_cpu_supports("avx2"), std::memory_order_relaxed);
}

#else

RwRzBlockFn RwRzBlockPick(RwRzTex, RwRzMix) {
  return nullptr;
}
void RwRzBlocksEnable(bool) {}

#endif
