// Raster record and pixel access shared by the renderer stand-in's files.
#pragma once

#include "Platform/Rw/RwRaster.h"

struct RwRaster {
  RwUInt32 parentHandle;  // a view's parent; 0 for a raster that owns its pixels
  RwUInt8* pixels;        // owned pixels (null for views and empty rasters)
  RwUInt8* palette;       // owned palette (depth <= 8)
  RwInt32 width, height, depth, stride;
  RwInt32 offsetX, offsetY;  // a view's position in the raster that owns the pixels
  RwInt32 type;
  RwInt32 format;  // format flags (0xFF00 bits)
  RwUInt32 handle;
  RwInt32 lockCount, paletteLockCount;
  RwUInt32 paletteRevision;  // new at creation and at every palette unlock (texture caches key on it)
  RwUInt32 pixelRevision;    // new at creation and after every pixel write: unlock, pixel set, drawing
};

// The raster that owns the pixels a view shows, or null once it is gone.
RwRaster* RwRasterOwner(const RwRaster* raster);
// The first pixel of the raster's rectangle; null when there are none.
RwUInt8* RwRasterPixels(const RwRaster* raster);
RwUInt8* RwRasterPalette(const RwRaster* raster);
RwInt32 RwRasterPaletteEntries(const RwRaster* raster);
RwInt32 RwRasterPaletteEntrySize(RwInt32 format);
// Gives the owner of the raster's pixels a new pixel revision (its pixels may have changed).
void RwRasterPixelsChanged(const RwRaster* raster);
