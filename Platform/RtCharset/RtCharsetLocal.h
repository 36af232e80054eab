// The font's shape and the charset record, shared by the toolkit's files.
#pragma once

#include "Platform/RtCharset/RtCharset.h"

constexpr RwInt32 kRtCharsetFirst = 32;
constexpr RwInt32 kRtCharsetCount = 95;
constexpr RwInt32 kRtCharsetCellW = 8;     // a 5 x 7 glyph with a column of space each side
constexpr RwInt32 kRtCharsetCellH = 10;    // and rows above and below for descenders
constexpr RwInt32 kRtCharsetColumns = 16;  // cells per row of the charset raster

struct RtCharset {
  RwUInt32 raster;  // handle of the charset raster
  RtCharsetDesc desc;
};

// Fills a raster of kRtCharsetColumns x 6 cells with the glyphs in the two colours.
bool RtCharsetFontPaint(RwRaster* raster, RwRGBA foreground, RwRGBA background);

// The print queue lives while the toolkit is open; printing without it draws at once.
bool RtCharsetQueueOpen();
void RtCharsetQueueClose();
