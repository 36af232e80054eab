// Charset toolkit start and stop, and the charset records.
#include "Platform/RtCharset/RtCharset.h"

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/RtCharset/RtCharsetLocal.h"

namespace {

// Starts and stops the debug font toolkit and makes its charsets. Opening sets up the print queue
// and records the open state; closing releases the queue and clears that state. A charset is a
// small record that owns a raster of painted glyphs, held by handle, and recolouring paints that
// same raster again.
constexpr RwUInt32 kCharsetHint = rwMEMHINTDUR_EVENT;
// Division rounded up: (95 + 16 - 1) / 16 = 6 rows, whose 96 cells leave one unused.
constexpr RwInt32 kRasterRows = (kRtCharsetCount + kRtCharsetColumns - 1) / kRtCharsetColumns;
bool gOpen = false;
bool gFailNext = false;

}  // namespace

RwBool RtCharsetOpen() {
  if (gFailNext) {
    // The request is used up by one call, so the next open proceeds normally.
    gFailNext = false;
    return FALSE;
  }
  if (!RtCharsetQueueOpen()) return FALSE;
  gOpen = true;
  return TRUE;
}

void RtCharsetClose() {
  RtCharsetQueueClose();
  gOpen = false;
}

RwBool RtCharsetHostIsOpen() {
  return gOpen ? TRUE : FALSE;
}

void RtCharsetHostFailNextOpen() {
  gFailNext = true;
}

RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background) {
  if (foreground == nullptr || background == nullptr) return nullptr;
  // With these constants the raster is 16 * 8 = 128 by 6 * 10 = 60 pixels.
  RwRaster* raster = RwRasterCreate(kRtCharsetColumns * kRtCharsetCellW, kRasterRows * kRtCharsetCellH, 32,
                                    rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RtCharset* c = static_cast<RtCharset*>(RwMalloc(sizeof(RtCharset), kCharsetHint));
  // Both allocations are tested together, and whichever succeeded is released with the other on
  // failure.
  if (raster == nullptr || c == nullptr || !RtCharsetFontPaint(raster, *foreground, *background)) {
    RwRasterDestroy(raster);
    RwFree(c);
    return nullptr;
  }
  c->raster = RwRasterGetHandle(raster);
  // The inner cell size equals the printed size, so glyphs are drawn unscaled.
  c->desc = {kRtCharsetCellW, kRtCharsetCellH, kRtCharsetCellW, kRtCharsetCellH, kRtCharsetCount};
  return c;
}

RwBool RtCharsetDestroy(RtCharset* charset) {
  if (charset == nullptr) return FALSE;
  RwRasterDestroy(RwRasterFromHandle(charset->raster));
  RwFree(charset);
  return TRUE;
}

RtCharset* RtCharsetSetColors(RtCharset* charset, const RwRGBA* foreground, const RwRGBA* background) {
  RwRaster* raster = RtCharsetGetRaster(charset);
  if (raster == nullptr || foreground == nullptr || background == nullptr) return nullptr;
  // Queued characters refer to the raster by handle, so those not yet flushed appear in the new
  // colours.
  return RtCharsetFontPaint(raster, *foreground, *background) ? charset : nullptr;
}

RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc) {
  if (charset == nullptr || desc == nullptr) return nullptr;
  *desc = charset->desc;
  return charset;
}

RwRaster* RtCharsetGetRaster(RtCharset* charset) {
  return charset != nullptr ? RwRasterFromHandle(charset->raster) : nullptr;
}
