// Encoders and decoders of the raster pixel formats.
#include "Platform/Rw/RwPixel.h"

#include <cstddef>

#include "Platform/Rw/RwRasterLocal.h"

namespace {

// Converts colours between RwRGBA and stored bytes in two layers. The word and palette-entry
// coders work on plain values and pick an encoding by format & 0xF00. The raster accessors above
// them locate a pixel's bytes in the owning raster and then call those coders; a read at depth 4
// or 8 fetches the index first and the palette entry second. Coordinates outside the raster, or
// missing storage, read as a default and write nothing.
RwUInt8 Expand5(RwUInt32 f) {
  return RwUInt8((f << 3) | (f >> 2));
}
RwUInt8 Expand6(RwUInt32 f) {
  return RwUInt8((f << 2) | (f >> 4));
}
// Multiplying by 17 repeats the nibble in both halves, so 0 stays 0, 15 becomes 255 and 10 becomes
// 170.
RwUInt8 Expand4(RwUInt32 f) {
  return RwUInt8(f * 17);
}
// Repeats the three bits to fill the byte, so full scale is exact: 7 gives 224 | 28 | 3 = 255, and
// 5 gives 160 | 20 | 2 = 182.
RwUInt8 Expand3(RwUInt32 f) {
  return RwUInt8((f << 5) | (f << 2) | (f >> 1));
}

RwRGBA Decode555(RwUInt16 w) {
  return {Expand5((w >> 10) & 31), Expand5((w >> 5) & 31), Expand5(w & 31), 255};
}

// The top bit selects the layout: set means opaque 555, clear means 3 bits of alpha over 4 bits
// per colour.
RwRGBA DecodeRgb5a3(RwUInt16 w) {
  if (w & 0x8000) return Decode555(w);
  return {Expand4((w >> 8) & 15), Expand4((w >> 4) & 15), Expand4(w & 15), Expand3((w >> 12) & 7)};
}

RwUInt16 Encode555(RwRGBA c) {
  return RwUInt16((c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
}

// Alpha from 224 up would fill all three alpha bits, so it is stored as opaque and the colour
// keeps 5 bits per channel. Alpha 223 takes the other layout: 223 >> 5 = 6, which decodes to 219.
RwUInt16 EncodeRgb5a3(RwRGBA c) {
  if (c.alpha >= 224) return RwUInt16(0x8000 | Encode555(c));
  return RwUInt16((c.alpha >> 5) << 12 | (c.red >> 4) << 8 | (c.green >> 4) << 4 | (c.blue >> 4));
}

bool Inside(const RwRaster* r, RwInt32 x, RwInt32 y) {
  return r != nullptr && x >= 0 && y >= 0 && x < r->width && y < r->height;
}

RwUInt8* At(const RwRaster* r, RwInt32 x, RwInt32 y) {
  RwUInt8* row = RwRasterPixels(r);
  if (row == nullptr) return nullptr;
  row += size_t(y) * size_t(r->stride);
  // RwRasterPixels already advanced the row by offsetX / 2 bytes, so that part is taken off again.
  // With offsetX 3 and x 1 the step is 4 / 2 - 3 / 2 = 1 byte, and HighNibble picks the upper
  // half.
  if (r->depth == 4) return row + (r->offsetX + x) / 2 - r->offsetX / 2;
  return row + size_t(x) * size_t(r->depth / 8);
}

// At depth 4 the nibble follows the pixel's x in the owning raster, so views at odd x stay exact.
bool HighNibble(const RwRaster* r, RwInt32 x) {
  return ((r->offsetX + x) & 1) == 0;
}

}  // namespace

RwRGBA RwPixelDecode16(RwUInt16 w, RwInt32 format) {
  switch (format & 0xF00) {
    case 0x100:
    case 0x300:
      return DecodeRgb5a3(w);
    case 0x200:
      return {Expand5(w >> 11), Expand6((w >> 5) & 63), Expand5(w & 31), 255};
    case 0xA00:
      return Decode555(w);
    default:
      return {0, 0, 0, 255};
  }
}

RwUInt16 RwPixelEncode16(RwRGBA c, RwInt32 format) {
  switch (format & 0xF00) {
    case 0x100:
    case 0x300:
      return EncodeRgb5a3(c);
    case 0x200:
      return RwUInt16((c.red >> 3) << 11 | (c.green >> 2) << 5 | (c.blue >> 3));
    case 0xA00:
      return Encode555(c);
    default:
      return 0;
  }
}

RwInt32 RwPaletteEntrySize(RwInt32 format) {
  switch (format & 0xF00) {
    case 0x500:
      return 4;
    case 0x600:
      return 3;
    default:
      return 2;
  }
}

RwRGBA RwPaletteEntryDecode(const RwUInt8* p, RwInt32 format) {
  switch (format & 0xF00) {
    case 0x500:
      return {p[0], p[1], p[2], p[3]};
    case 0x600:
      return {p[0], p[1], p[2], 255};
    default:
      // Two-byte entries are stored high byte first whatever the host's byte order;
      // RwPaletteEntryEncode writes them the same way.
      return RwPixelDecode16(RwUInt16(p[0] << 8 | p[1]), format);
  }
}

void RwPaletteEntryEncode(RwUInt8* p, RwInt32 format, RwRGBA c) {
  switch (format & 0xF00) {
    case 0x500:
      p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
      return;
    case 0x600:
      p[0] = c.red, p[1] = c.green, p[2] = c.blue;
      return;
    default: {
      RwUInt16 w = RwPixelEncode16(c, format);
      p[0] = RwUInt8(w >> 8), p[1] = RwUInt8(w);
    }
  }
}

RwInt32 RwRasterIndexGet(const RwRaster* r, RwInt32 x, RwInt32 y) {
  if (!Inside(r, x, y) || r->depth > 8) return 0;
  const RwUInt8* p = At(r, x, y);
  if (p == nullptr) return 0;
  if (r->depth == 8) return *p;
  return HighNibble(r, x) ? *p >> 4 : *p & 15;
}

void RwRasterIndexSet(RwRaster* r, RwInt32 x, RwInt32 y, RwInt32 index) {
  if (!Inside(r, x, y) || r->depth > 8) return;
  RwUInt8* p = At(r, x, y);
  if (p == nullptr) return;
  // Moves the owner's pixel revision on, so a write through a view also counts as a change to the
  // raster that holds the pixels.
  RwRasterPixelsChanged(r);
  if (r->depth == 8)
    *p = RwUInt8(index);
  else if (HighNibble(r, x))
    *p = RwUInt8((*p & 0x0F) | (index & 15) << 4);
  else
    *p = RwUInt8((*p & 0xF0) | (index & 15));
}

RwRGBA RwRasterPixelGet(const RwRaster* r, RwInt32 x, RwInt32 y) {
  const RwUInt8* p = Inside(r, x, y) ? At(r, x, y) : nullptr;
  if (p == nullptr) return {0, 0, 0, 255};
  switch (r->depth) {
    case 4:
    case 8: {
      const RwUInt8* pal = RwRasterPalette(r);
      if (pal == nullptr) return {0, 0, 0, 255};
      // The index scales by the entry size of the format: index 5 with 3-byte entries starts at
      // byte 15.
      return RwPaletteEntryDecode(pal + RwRasterIndexGet(r, x, y) * RwRasterPaletteEntrySize(r->format),
                                  r->format);
    }
    case 16:
      return RwPixelDecode16(RwUInt16(p[0] << 8 | p[1]), r->format);
    case 24:
      return {p[0], p[1], p[2], 255};
    default:
      return {p[0], p[1], p[2], p[3]};
  }
}

void RwRasterPixelSet(RwRaster* r, RwInt32 x, RwInt32 y, RwRGBA c) {
  // Depths 4 and 8 are refused here because their bytes hold palette indices, not colours.
  RwUInt8* p = Inside(r, x, y) && r->depth > 8 ? At(r, x, y) : nullptr;
  if (p == nullptr) return;
  RwRasterPixelsChanged(r);
  if (r->depth == 16) {
    RwUInt16 w = RwPixelEncode16(c, r->format);
    p[0] = RwUInt8(w >> 8), p[1] = RwUInt8(w);
  } else if (r->depth == 24) {
    p[0] = c.red, p[1] = c.green, p[2] = c.blue;
  } else {
    p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
  }
}
