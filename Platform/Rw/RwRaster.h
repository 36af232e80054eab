// Rasters: pixel buffers of every type and format, sub-raster views, locks, palettes, 32-bit handles.
#pragma once

#include "Platform/Rw/RwTypes.h"

// Plain integers, so types and formats combine with | as the flags argument does.
using RwRasterType = RwInt32;
constexpr RwInt32 rwRASTERTYPENORMAL = 0x00;
constexpr RwInt32 rwRASTERTYPEZBUFFER = 0x01;  // 32-bit float depth, 0 near to 1 far
constexpr RwInt32 rwRASTERTYPECAMERA = 0x02;   // 32-bit, 8888
constexpr RwInt32 rwRASTERTYPETEXTURE = 0x04;
constexpr RwInt32 rwRASTERTYPECAMERATEXTURE =
    0x05;  // a camera target that is also a texture (8888 unless asked)
constexpr RwInt32 rwRASTERTYPEMASK = 0x07;
constexpr RwInt32 rwRASTERDONTALLOCATE = 0x80;

// Format flags: the format byte shifted left by 8. Pixel layouts (by depth):
//   4: two palette indices per byte, even x in the high nibble; 8: one index per byte;
//   16: one big-endian word, encoding by (format & 0xF00): 0x100 and 0x300 RGB5A3, 0x200 565, 0xA00 555;
//   24: bytes r, g, b; 32: bytes r, g, b, a (z rasters: one float).
// Palette entries (depth <= 8) use the same encodings; 0x500 is 4 bytes r, g, b, a and 0x600 3 bytes.
// Plain integers, so types and formats combine with | as the flags argument does.
using RwRasterFormat = RwInt32;
constexpr RwInt32 rwRASTERFORMATDEFAULT = 0x0000;
constexpr RwInt32 rwRASTERFORMAT1555 = 0x0100;
constexpr RwInt32 rwRASTERFORMAT565 = 0x0200;
constexpr RwInt32 rwRASTERFORMAT4444 = 0x0300;
constexpr RwInt32 rwRASTERFORMATLUM8 = 0x0400;
constexpr RwInt32 rwRASTERFORMAT8888 = 0x0500;
constexpr RwInt32 rwRASTERFORMAT888 = 0x0600;
constexpr RwInt32 rwRASTERFORMAT16 = 0x0700;
constexpr RwInt32 rwRASTERFORMAT24 = 0x0800;
constexpr RwInt32 rwRASTERFORMAT32 = 0x0900;
constexpr RwInt32 rwRASTERFORMAT555 = 0x0A00;
constexpr RwInt32 rwRASTERFORMATAUTOMIPMAP = 0x1000;
constexpr RwInt32 rwRASTERFORMATPAL8 = 0x2000;
constexpr RwInt32 rwRASTERFORMATPAL4 = 0x4000;
constexpr RwInt32 rwRASTERFORMATMIPMAP = 0x8000;
constexpr RwInt32 rwRASTERFORMATPIXELFORMATMASK = 0x0F00;
constexpr RwInt32 rwRASTERFORMATMASK = 0xFF00;

enum RwRasterLockMode {
  rwRASTERLOCKWRITE = 0x01,
  rwRASTERLOCKREAD = 0x02,
  rwRASTERLOCKNOFETCH = 0x04,
  rwRASTERLOCKRAW = 0x08,
  rwRASTERLOCKREADWRITE = 0x03,
};

// flags = type | format. depth 0 takes the format's depth. 0 x 0 makes an empty raster that a
// later RwRasterSubRaster turns into a view. Null for bad sizes, depths or formats.
RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags);
// Frees the pixels and invalidates the handle; sub-rasters of it then show nothing.
RwBool RwRasterDestroy(RwRaster* raster);
// Makes sub a view of parent's rectangle (which must lie inside parent and have a positive size).
RwRaster* RwRasterSubRaster(RwRaster* sub, RwRaster* parent, RwRect* rect);
// Level 0 only. Locking twice is allowed; each lock needs its unlock.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode);
RwRaster* RwRasterUnlock(RwRaster* raster);
// 16 or 256 entries in the palette encoding; null without a palette.
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode);
RwRaster* RwRasterUnlockPalette(RwRaster* raster);

RwInt32 RwRasterGetWidth(const RwRaster* raster);
RwInt32 RwRasterGetHeight(const RwRaster* raster);
RwInt32 RwRasterGetDepth(const RwRaster* raster);
RwInt32 RwRasterGetStride(const RwRaster* raster);
RwInt32 RwRasterGetFormat(const RwRaster* raster);  // format byte << 8
RwInt32 RwRasterGetType(const RwRaster* raster);
RwRaster* RwRasterGetParent(const RwRaster* raster);  // the raster itself unless it is a view
RwInt32 RwRasterGetOffsetX(const RwRaster* raster);
RwInt32 RwRasterGetOffsetY(const RwRaster* raster);

// The raster's non-zero 32-bit handle (render state 1, script values); a destroyed raster's handle
// resolves to null.
RwUInt32 RwRasterGetHandle(const RwRaster* raster);
RwRaster* RwRasterFromHandle(RwUInt32 handle);
RwInt32 RwRasterHostLiveCount();
