// Pixel and palette encodings of rasters, decoded to and from RwRGBA.
#pragma once

#include "Platform/Rw/RwTypes.h"

// 16-bit words by (format & 0xF00): RGB5A3 (0x100, 0x300), 565 (0x200), 555 (0xA00); others give
// opaque black and encode to 0.
RwRGBA RwPixelDecode16(RwUInt16 word, RwInt32 format);
RwUInt16 RwPixelEncode16(RwRGBA color, RwInt32 format);
// Bytes of one palette entry: 4 for 0x500, 3 for 0x600, 2 for the 16-bit encodings.
RwInt32 RwPaletteEntrySize(RwInt32 format);
// One palette entry at p, in the entry encoding of the format (see RwRaster.h).
RwRGBA RwPaletteEntryDecode(const RwUInt8* p, RwInt32 format);
void RwPaletteEntryEncode(RwUInt8* p, RwInt32 format, RwRGBA color);

// Pixel (x, y) of a raster as a colour (through the palette at depth <= 8); black when outside.
RwRGBA RwRasterPixelGet(const RwRaster* raster, RwInt32 x, RwInt32 y);
// Direct-colour rasters only (depth 16, 24, 32); a palette index goes through RwRasterIndexSet.
void RwRasterPixelSet(RwRaster* raster, RwInt32 x, RwInt32 y, RwRGBA color);
RwInt32 RwRasterIndexGet(const RwRaster* raster, RwInt32 x, RwInt32 y);
void RwRasterIndexSet(RwRaster* raster, RwInt32 x, RwInt32 y, RwInt32 index);
