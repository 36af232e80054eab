// Charset toolkit stand-in: the fixed-width debug font the error console and debug pages draw with.
#pragma once

#include "Platform/Rw/RwTypes.h"

RwBool RtCharsetOpen();
// Safe when the open failed or never ran.
void RtCharsetClose();
RwBool RtCharsetHostIsOpen();
// Fail the next open (tests of the start-up failure path).
void RtCharsetHostFailNextOpen();

struct RtCharset;

// Character cell size of a charset.
struct RtCharsetDesc {
  RwInt32 width;
  RwInt32 height;
  RwInt32 width_internal;  // cell size inside the charset's raster
  RwInt32 height_internal;
  RwInt32 count;  // characters in the font (printable ASCII, 32 to 126)
};

// A charset raster of the font in the two colours (background alpha 0 leaves the cell see-through).
RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background);
RwBool RtCharsetDestroy(RtCharset* charset);
RtCharset* RtCharsetSetColors(RtCharset* charset, const RwRGBA* foreground, const RwRGBA* background);
RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc);
RwRaster* RtCharsetGetRaster(RtCharset* charset);
// Draws at once into the current camera; x, y is the top-left of the first character in pixels.
RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y);
// Queues the characters (spaces left out when hideSpaces) until RtCharsetBufferFlush.
RtCharset* RtCharsetPrintBuffered(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y,
                                  RwBool hideSpaces);
// Draws the queue with the render states in force (texture raster and filter are set for it and
// put back); queued characters of a charset destroyed since are dropped.
RwBool RtCharsetBufferFlush();
