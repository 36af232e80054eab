// The map pixel operations' working record, codecs and renderer side, shared by their files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

// One cell of the working buffer: a colour, a compact palette index in its first byte, or the
// whole word.
union MapBltBuff_ {
  RwRGBA rgba;
  uint8_t color;
  uint32_t col32;
};

struct MapBltInfoRec_ {
  uint8_t* destPixPtr;
  uint8_t* destPalPtr;
  int32_t destColDepth, destStride, destFormat, destMapW, destMapH, destX, destY;
  uint8_t destPalOfs;
  uint8_t* srcPixPtr;
  uint8_t* srcPalPtr;
  int32_t srcColDepth, srcStride, srcFormat, srcMapW, srcMapH, srcX, srcY;
  int32_t rectW, rectH;
  int16_t palColCnt;  // compact palette entries in use
  RwRGBA palArr[256];
  uint8_t origColConv[256];  // the palette index each compact entry came from
  int32_t buffSize;          // cells
  MapBltBuff_* buffPtr;
};

// ===================== Codecs (MapPixelCodec.cpp)

// A 16-bit word (or palette entry) of encoding `format & 0xF00`; false for encodings that
// convert nothing.
bool MapPixelDecode16(uint16_t word, int32_t format, RwRGBA* out);
bool MapPixelEncode16(RwRGBA c, int32_t format, uint16_t* out);
// Palette entry i of a palette in `format`'s encoding.
bool MapPixelPalRead(const uint8_t* pal, int32_t format, int32_t i, RwRGBA* out);
void MapPixelPalWrite(uint8_t* pal, int32_t format, int32_t i, RwRGBA c);
// The colour as a decoded pixel of `format` would hold it (the colour swap's comparison).
RwRGBA MapPixelQuantise(RwRGBA c, int32_t format);

// The rectangle at (x, y) of a side into the buffer and back, by depth. Reading a paletted side
// compacts its palette into info->palArr.
void MapPixelRectRead(MapBltInfoRec_* info, const uint8_t* pix, const uint8_t* pal, int32_t depth,
                      int32_t stride, int32_t format, int32_t x, int32_t y);
void MapPixelRectWrite(MapBltInfoRec_* info);

// ===================== Renderer side (MapPixelSys.Gcn.cpp)

struct MapPixelLockRec_ {
  RwRaster* raster;
  uint8_t* pix;
  uint8_t* pal;  // depth 8 or less only
  int32_t depth, stride, format, width, height;
};

// Locks the map's raster (and its palette at depth 8 or less); false with nothing held when a
// lock fails.
bool MapPixelSysLock(RwRaster* raster, bool write, MapPixelLockRec_* lock);
void MapPixelSysUnlockRaster(MapPixelLockRec_* lock);
void MapPixelSysUnlockPalette(MapPixelLockRec_* lock);
