// Pixel and palette encodings of map rasters: 555, 565, RGB5A3, 888 and 8888, read and written.
#include "Source/Map/MapPixelLocal.h"

namespace {

constexpr int32_t kRgb5a3A = 0x100, kRgb5a3B = 0x300, k565 = 0x200, k555 = 0xA00, k8888 = 0x500, k888 = 0x600;

// An n-bit field widened to 8 bits: (f << (8 - n)) | (f >> (2n - 8)).
uint8_t Expand5(uint32_t f) {
  return static_cast<uint8_t>((f << 3) | (f >> 2));
}
uint8_t Expand6(uint32_t f) {
  return static_cast<uint8_t>((f << 2) | (f >> 4));
}
uint8_t Expand4(uint32_t f) {
  return static_cast<uint8_t>(f * 17);
}
uint8_t Expand3(uint32_t f) {
  return static_cast<uint8_t>((f << 5) | (f << 2) | (f >> 1));
}

RwRGBA From555(uint16_t w) {
  return {Expand5((w >> 10) & 31), Expand5((w >> 5) & 31), Expand5(w & 31), 255};
}

uint16_t To555(RwRGBA c) {
  return static_cast<uint16_t>(((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
}

int32_t Encoding(int32_t format) {
  return format & 0xF00;
}

}  // namespace

bool MapPixelDecode16(uint16_t w, int32_t format, RwRGBA* out) {
  switch (Encoding(format)) {
    case kRgb5a3A:
    case kRgb5a3B:
      if (w & 0x8000) {
        *out = From555(w);
      } else {
        *out = {Expand4((w >> 8) & 15), Expand4((w >> 4) & 15), Expand4(w & 15), Expand3((w >> 12) & 7)};
      }
      return true;
    case k565:
      *out = {Expand5(w >> 11), Expand6((w >> 5) & 63), Expand5(w & 31), 255};
      return true;
    case k555:
      *out = From555(w);
      return true;
    default:
      return false;
  }
}

// Writing truncates each byte to its field's top bits.
bool MapPixelEncode16(RwRGBA c, int32_t format, uint16_t* out) {
  switch (Encoding(format)) {
    case kRgb5a3A:
    case kRgb5a3B:
      if (c.alpha >= 224) {
        *out = static_cast<uint16_t>(0x8000 | To555(c));
      } else {
        *out = static_cast<uint16_t>(((c.alpha >> 5) << 12) | ((c.red >> 4) << 8) | ((c.green >> 4) << 4) |
                                     (c.blue >> 4));
      }
      return true;
    case k565:
      *out = static_cast<uint16_t>(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
      return true;
    case k555:
      *out = To555(c);
      return true;
    default:
      return false;
  }
}

bool MapPixelPalRead(const uint8_t* pal, int32_t format, int32_t i, RwRGBA* out) {
  switch (Encoding(format)) {
    case k8888:
      *out = {pal[4 * i], pal[4 * i + 1], pal[4 * i + 2], pal[4 * i + 3]};
      return true;
    case k888:
      *out = {pal[3 * i], pal[3 * i + 1], pal[3 * i + 2], 255};
      return true;
    default:
      return MapPixelDecode16(static_cast<uint16_t>((pal[2 * i] << 8) | pal[2 * i + 1]), format, out);
  }
}

void MapPixelPalWrite(uint8_t* pal, int32_t format, int32_t i, RwRGBA c) {
  uint16_t w;
  switch (Encoding(format)) {
    case k8888:
      pal[4 * i] = c.red, pal[4 * i + 1] = c.green, pal[4 * i + 2] = c.blue, pal[4 * i + 3] = c.alpha;
      break;
    case k888:
      pal[3 * i] = c.red, pal[3 * i + 1] = c.green, pal[3 * i + 2] = c.blue;
      break;
    default:
      if (MapPixelEncode16(c, format, &w)) {
        pal[2 * i] = static_cast<uint8_t>(w >> 8);
        pal[2 * i + 1] = static_cast<uint8_t>(w);
      }
      break;
  }
}

// Each channel keeps its top bits and is widened as the decoder widens it, so a quantised colour
// equals the decoded pixel it was written as. Formats 0x100 and 0x300 keep their own rules: 5
// bits with a one-bit alpha, and 4 bits for every channel.
RwRGBA MapPixelQuantise(RwRGBA c, int32_t format) {
  switch (Encoding(format)) {
    case kRgb5a3A:
      return {Expand5(c.red >> 3), Expand5(c.green >> 3), Expand5(c.blue >> 3),
              uint8_t(c.alpha >= 128 ? 255 : 0)};
    case kRgb5a3B:
      return {Expand4(c.red >> 4), Expand4(c.green >> 4), Expand4(c.blue >> 4), Expand4(c.alpha >> 4)};
    case k565:
      return {Expand5(c.red >> 3), Expand6(c.green >> 2), Expand5(c.blue >> 3), c.alpha};
    case k555:
      return {Expand5(c.red >> 3), Expand5(c.green >> 3), Expand5(c.blue >> 3), c.alpha};
    default:
      return c;
  }
}
