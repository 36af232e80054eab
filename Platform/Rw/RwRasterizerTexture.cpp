// Texture addressing and nearest or bilinear sampling, in integer steps.
#include <cmath>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRasterizerLocal.h"
#include "Platform/Rw/RwRenderState.h"
#include "Base/Saturate.h"

namespace {

constexpr RwInt32 kCoordLimit = 1 << 28;  // keeps neighbour and period arithmetic inside 32 bits

// The texel index along one axis, or -1 for a border texel.
RwInt32 Address(RwInt32 i, RwInt32 n, RwInt32 mode) {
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

RwRGBA Texel(const RwRzTexture& t, RwInt32 x, RwInt32 y) {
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

RwRGBA Fetch(const RwRzTexture& t, RwInt32 x, RwInt32 y) {
  x = Address(x, t.width, t.addressU);
  y = Address(y, t.height, t.addressV);
  return x < 0 || y < 0 ? t.border : Texel(t, x, y);
}

RwInt32 Coord(RwReal f) {
  RwInt32 i = VkSatS32(std::floor(f));
  return i < -kCoordLimit ? -kCoordLimit : (i > kCoordLimit ? kCoordLimit : i);
}

RwUInt8 Mix(RwUInt8 c00, RwUInt8 c10, RwUInt8 c01, RwUInt8 c11, RwInt32 fx, RwInt32 fy) {
  RwInt32 top = c00 * (256 - fx) + c10 * fx;
  RwInt32 bottom = c01 * (256 - fx) + c11 * fx;
  return RwUInt8((top * (256 - fy) + bottom * fy + 32768) >> 16);
}

RwRGBA Bilinear(const RwRzTexture& t, RwReal u, RwReal v) {
  RwReal fu = u * RwReal(t.width) - 0.5f, fv = v * RwReal(t.height) - 0.5f;
  RwInt32 x = Coord(fu), y = Coord(fv);
  RwInt32 fx = VkSatS32((fu - std::floor(fu)) * 256.0f), fy = VkSatS32((fv - std::floor(fv)) * 256.0f);
  fx = fx < 0 ? 0 : (fx > 256 ? 256 : fx);
  fy = fy < 0 ? 0 : (fy > 256 ? 256 : fy);
  RwRGBA a = Fetch(t, x, y), b = Fetch(t, x + 1, y), c = Fetch(t, x, y + 1), d = Fetch(t, x + 1, y + 1);
  return {Mix(a.red, b.red, c.red, d.red, fx, fy), Mix(a.green, b.green, c.green, d.green, fx, fy),
          Mix(a.blue, b.blue, c.blue, d.blue, fx, fy), Mix(a.alpha, b.alpha, c.alpha, d.alpha, fx, fy)};
}

}  // namespace

RwRGBA RwRzSample(const RwRzTexture& t, RwReal u, RwReal v) {
  if (t.linear) return Bilinear(t, u, v);
  return Fetch(t, Coord(u * RwReal(t.width)), Coord(v * RwReal(t.height)));
}
