// Printing: characters become textured 2-D quads, queued or drawn at once.
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/RtCharset/RtCharsetLocal.h"

namespace {

// Lays strings out as glyph records in one global queue and turns them into textured quads when it
// is flushed. Buffered printing appends to the queue; direct printing flushes what was waiting,
// queues its string and flushes again. The queue must be open for either, and the vertex and index
// arrays are shared scratch for each batch drawn.
constexpr RwInt32 kQueueChars = 4096;  // the error console's 32 rows of 80 with room to spare
constexpr RwUInt32 kQueueHint = rwMEMHINTDUR_GLOBAL;

struct Glyph {
  RwUInt32 raster;  // the charset's raster handle, checked again at the flush
  // index counts cells from the space character, so 'A' is 65 - 32 = 33; x and y are the top-left
  // pixel.
  RwInt32 index, x, y;
};

struct Queue {
  // Null also means that the queue is closed; printing and flushing test it.
  Glyph* glyphs = nullptr;
  RwInt32 count = 0;
  RwIm2DVertex* vertices = nullptr;    // scratch for one batch: 4 per glyph
  RwImVertexIndex* indices = nullptr;  // 6 per glyph, fixed
};
Queue gQueue;

void Corner(RwIm2DVertex* v, RwReal x, RwReal y, RwReal u, RwReal w) {
  *v = {x, y, RwIm2DGetNearScreenZ(), 255, 255, 255, 255, u, w};
}

// The quad of one glyph; texel centres stay inside the cell, so nearest sampling is exact.
void Quad(const Glyph& g, RwReal rw, RwReal rh, RwIm2DVertex* v) {
  // Index 33 is column 1, row 2, so texel (8, 20); in a 128 by 60 raster u runs from 0.0625 to
  // 0.125 and v from 0.333 to 0.5.
  RwReal u0 = RwReal((g.index % kRtCharsetColumns) * kRtCharsetCellW) / rw;
  RwReal v0 = RwReal((g.index / kRtCharsetColumns) * kRtCharsetCellH) / rh;
  RwReal u1 = u0 + RwReal(kRtCharsetCellW) / rw, v1 = v0 + RwReal(kRtCharsetCellH) / rh;
  RwReal x0 = RwReal(g.x), y0 = RwReal(g.y);
  RwReal x1 = x0 + RwReal(kRtCharsetCellW), y1 = y0 + RwReal(kRtCharsetCellH);
  // Top-left, bottom-left, top-right, bottom-right: the fixed index pattern in RtCharsetQueueOpen
  // depends on this order.
  Corner(&v[0], x0, y0, u0, v0);
  Corner(&v[1], x0, y1, u0, v1);
  Corner(&v[2], x1, y0, u1, v0);
  Corner(&v[3], x1, y1, u1, v1);
}

// Needs at least one glyph, and the whole batch must share the first one's raster.
void DrawBatch(const Glyph* glyphs, RwInt32 count) {
  RwRaster* raster = RwRasterFromHandle(glyphs[0].raster);
  if (raster == nullptr) return;
  RwReal rw = RwReal(RwRasterGetWidth(raster)), rh = RwReal(RwRasterGetHeight(raster));
  // Vertices are filled from the start of the array for each batch, because the prepared indices
  // count from vertex 0.
  for (RwInt32 i = 0; i < count; ++i) Quad(glyphs[i], rw, rh, &gQueue.vertices[i * 4]);
  RwUInt32 oldRaster = 0, oldFilter = 0;
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &oldRaster);
  RwRenderStateGet(rwRENDERSTATETEXTUREFILTER, &oldFilter);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, glyphs[0].raster);
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
  RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, gQueue.vertices, count * 4, gQueue.indices, count * 6);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, oldRaster);
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, oldFilter);
}

// Consecutive glyphs of one charset draw as one primitive.
void Flush(const Glyph* glyphs, RwInt32 count) {
  for (RwInt32 start = 0; start < count;) {
    RwInt32 end = start + 1;
    while (end < count && glyphs[end].raster == glyphs[start].raster) ++end;
    DrawBatch(glyphs + start, end - start);
    start = end;
  }
}

// Calls emit for each drawn character of the string.
template <typename Emit>
void Layout(const RtCharset* c, const RwChar* s, RwInt32 x, RwInt32 y, bool hideSpaces, Emit emit) {
  for (RwInt32 i = 0; s[i] != '\0'; ++i) {
    // The unsigned cast keeps bytes above 127 from turning negative. Codes outside the font become
    // '?', so a newline (10 - 32 = -22) prints as '?' and does not break the line.
    RwInt32 code = static_cast<RwUInt8>(s[i]) - kRtCharsetFirst;
    if (code < 0 || code >= kRtCharsetCount) code = '?' - kRtCharsetFirst;
    if (hideSpaces && code == 0) continue;
    // The position comes from i, so a hidden space still takes up its column: "A B" at x = 10 puts
    // B at 26.
    emit(Glyph{c->raster, code, x + i * c->desc.width, y});
  }
}

}  // namespace

bool RtCharsetQueueOpen() {
  if (gQueue.glyphs != nullptr) return true;
  gQueue.glyphs = static_cast<Glyph*>(RwMalloc(sizeof(Glyph) * kQueueChars, kQueueHint));
  gQueue.vertices = static_cast<RwIm2DVertex*>(RwMalloc(sizeof(RwIm2DVertex) * 4 * kQueueChars, kQueueHint));
  gQueue.indices =
      static_cast<RwImVertexIndex*>(RwMalloc(sizeof(RwImVertexIndex) * 6 * kQueueChars, kQueueHint));
  if (gQueue.glyphs == nullptr || gQueue.vertices == nullptr || gQueue.indices == nullptr) {
    // Close frees whatever was allocated and resets the pointers, so a later open starts afresh.
    RtCharsetQueueClose();
    return false;
  }
  static const RwImVertexIndex kQuad[6] = {0, 1, 2, 2, 1, 3};
  // The indices never change after this. Entry 7 belongs to the second glyph: 7 / 6 * 4 + kQuad[1]
  // = 5; the largest value is 16383.
  for (RwInt32 i = 0; i < kQueueChars * 6; ++i) gQueue.indices[i] = RwImVertexIndex(i / 6 * 4 + kQuad[i % 6]);
  gQueue.count = 0;
  return true;
}

void RtCharsetQueueClose() {
  RwFree(gQueue.glyphs);
  RwFree(gQueue.vertices);
  RwFree(gQueue.indices);
  // Characters still waiting are discarded undrawn.
  gQueue = Queue{};
}

RtCharset* RtCharsetPrintBuffered(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y,
                                  RwBool hideSpaces) {
  if (charset == nullptr || string == nullptr || gQueue.glyphs == nullptr) return nullptr;
  Layout(charset, string, x, y, hideSpaces != 0, [](const Glyph& g) {
    // A full queue is drawn early to make room, so a long string may be drawn in several parts.
    if (gQueue.count == kQueueChars) RtCharsetBufferFlush();
    gQueue.glyphs[gQueue.count++] = g;
  });
  return charset;
}

RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y) {
  // Flushing first keeps text queued earlier beneath this string. It happens even when the charset
  // or string turns out to be null.
  if (RtCharsetBufferFlush() == FALSE || RtCharsetPrintBuffered(charset, string, x, y, FALSE) == nullptr) {
    return nullptr;
  }
  RtCharsetBufferFlush();
  return charset;
}

RwBool RtCharsetBufferFlush() {
  if (gQueue.glyphs == nullptr) return FALSE;
  RwInt32 count = gQueue.count;
  // The count is taken and cleared before drawing; the glyphs themselves stay in place for Flush
  // to read.
  gQueue.count = 0;
  if (count > 0) Flush(gQueue.glyphs, count);
  return TRUE;
}
