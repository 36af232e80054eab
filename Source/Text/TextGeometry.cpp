// A text's vertices: built from the placed lines, moved by whole pixels and recoloured in place.
#include <cmath>
#include <cstdlib>

#include "Source/Text/TextLocal.h"

namespace {

// Characters of every word from the first line's first word to the end of the list, the words
// that got no line included, capped at what 16-bit indices can reach.
uint64_t TextCharsNeeded(const TextLineInfo_* first) {
  uint64_t chars = 0;
  // The first line's word pointer is the head of the whole word list, so this walk runs on past
  // that line's end.
  for (const TextRawInfo_* w = first->rawInfoList; w != nullptr; w = w->nextPtr)
    if (w->rawLength > w->startIndex) chars += uint64_t(w->rawLength - w->startIndex);
  return chars < TEXT_DRAW_CHARS_MAX ? chars : TEXT_DRAW_CHARS_MAX;
}

// Keeps the arrays when both counts match; false (and no geometry) when an allocation fails.
bool TextArraysFit(VkiTextRec_* text, uint64_t chars) {
  VkiTextGeometryRec_& g = text->geometryRec;
  // Four vertices and six indices per character: 5 characters need 20 and 30.
  const int32_t verts = static_cast<int32_t>(4 * chars), indices = static_cast<int32_t>(6 * chars);
  if (g.vertArr != nullptr && verts == g.vertCnt && indices == g.vertIndexCnt) return true;
  TextGeometryFree(text);
  if (chars == 0) return false;
  g.vertArr = static_cast<RwIm2DVertex*>(std::malloc(sizeof(RwIm2DVertex) * size_t(verts)));
  g.vertIndexArr = static_cast<RwImVertexIndex*>(std::malloc(sizeof(RwImVertexIndex) * size_t(indices)));
  if (g.vertArr == nullptr || g.vertIndexArr == nullptr) {
    // Either allocation may have succeeded alone; this frees it and leaves pointers and counts at
    // zero.
    TextGeometryFree(text);
    return false;
  }
  return true;
}

struct TextPen_ {
  float x, y, z;
  int32_t at;  // characters written
};

// Four corners floored to whole pixels, two triangles sharing the diagonal 0-2.
void TextCharWrite(VkiTextRec_* text, const FontGlyphRec_* g, TextPen_* pen) {
  const VkiTextPropertyRecRec_& p = text->propertyRec;
  RwIm2DVertex* v = &text->geometryRec.vertArr[4 * pen->at];
  for (int32_t k = 0; k < FONT_GLYPH_CORNERS; ++k) {
    // Each corner is floored on its own: pen 10, scale 1.5 and corner 3 give 14.5, stored as 14.
    v[k].x = std::floor(pen->x + p.scale * g->vertArr[k].x);
    v[k].y = std::floor(pen->y + p.scale * g->vertArr[k].y);
    v[k].z = pen->z;
    v[k].r = p.color.red;
    v[k].g = p.color.green;
    v[k].b = p.color.blue;
    v[k].a = p.color.alpha;
    v[k].u = g->mapUVArr[k].u;
    v[k].v = g->mapUVArr[k].v;
  }
  // Character 3 starts at vertex 12, so its indices are 12, 13, 14, 12, 14, 15.
  const auto base = static_cast<RwImVertexIndex>(4 * pen->at);
  RwImVertexIndex* ix = &text->geometryRec.vertIndexArr[6 * pen->at];
  const RwImVertexIndex pattern[6] = {0, 1, 2, 0, 2, 3};
  for (int32_t k = 0; k < 6; ++k) ix[k] = static_cast<RwImVertexIndex>(base + pattern[k]);
  // The pen itself is not floored, so fractions of an advance carry over to the next character
  // instead of adding up to an error.
  pen->x += p.scale * (g->advance + p.kern.x);
  ++pen->at;
}

void TextLineWrite(VkiTextRec_* text, const VkiFontObj_* font, const TextLineInfo_* line, TextPen_* pen,
                   int32_t capacity) {
  pen->x = line->startPosX + static_cast<float>(text->propertyRec.xPos);
  pen->y = line->startPosY + static_cast<float>(text->propertyRec.yPos);
  // Words of all lines share one list; the line ends at the first word assigned to another line or
  // to none.
  for (const TextRawInfo_* w = line->rawInfoList; w != nullptr && w->lineInfoPtr == line; w = w->nextPtr) {
    const FontStyleRec_* style = &font->styleArr[w->wordPtr->fontOffsetIndex];
    // Starting at startIndex skips the leading blanks of a line's first word. The capacity test
    // keeps writes inside the arrays when the character count was capped.
    for (int32_t i = w->startIndex; i < w->rawLength && pen->at < capacity; ++i) {
      bool blank;
      // Blank glyphs are written as well, so they use up vertices like any other character.
      TextCharWrite(text, VkiFontGlyphGet(font, style, w->wordPtr->charIndexArr[i], &blank), pen);
    }
  }
}

}  // namespace

void TextGeometryFree(VkiTextRec_* text) {
  VkiTextGeometryRec_& g = text->geometryRec;
  std::free(g.vertArr);
  std::free(g.vertIndexArr);
  // Clearing the record makes a second call harmless and keeps the loops over vertices from
  // touching freed memory.
  g = {};
}

void TextGeometryBuild(VkiTextRec_* text, const VkiFontObj_* font, const TextLineInfo_* lineInfoPtr) {
  if (lineInfoPtr == nullptr) return TextGeometryFree(text);
  const uint64_t chars = TextCharsNeeded(lineInfoPtr);
  if (!TextArraysFit(text, chars)) return;
  TextPen_ pen = {0.0f, 0.0f, TextSysNearZ(), 0};
  for (const TextLineInfo_* line = lineInfoPtr; line != nullptr; line = line->nextPtr)
    TextLineWrite(text, font, line, &pen, static_cast<int32_t>(chars));
  // Counts cover what was written, not what was allocated. With 10 characters needed but 8 placed,
  // vertCnt is 32; the next build needing 10 compares 40 with 32 and allocates again.
  text->geometryRec.vertCnt = 4 * pen.at;
  text->geometryRec.vertIndexCnt = 6 * pen.at;
  // Remembers where these vertices stand, which later moves are measured from.
  text->internalRec.xPos = text->propertyRec.xPos;
  text->internalRec.yPos = text->propertyRec.yPos;
}

// Whole-pixel offsets keep the floored vertices on whole pixels.
void TextPosApply(VkiTextRec_* text, int32_t xPos, int32_t yPos) {
  // Moves are relative to the recorded position: from 10 to 25 adds 15 to each x.
  const float dx = static_cast<float>(xPos - text->internalRec.xPos);
  const float dy = static_cast<float>(yPos - text->internalRec.yPos);
  // Recorded even when there are no vertices to move.
  text->internalRec.xPos = xPos;
  text->internalRec.yPos = yPos;
  RwIm2DVertex* v = text->geometryRec.vertArr;
  for (int32_t i = 0; v != nullptr && i < text->geometryRec.vertCnt; ++i) {
    v[i].x += dx;
    v[i].y += dy;
  }
}

void TextColorApply(VkiTextRec_* text, const RwRGBA* colorPtr) {
  RwIm2DVertex* v = text->geometryRec.vertArr;
  for (int32_t i = 0; v != nullptr && i < text->geometryRec.vertCnt; ++i) {
    v[i].r = colorPtr->red;
    v[i].g = colorPtr->green;
    v[i].b = colorPtr->blue;
    v[i].a = colorPtr->alpha;
  }
}

void TextAlphaApply(VkiTextRec_* text, uint8_t alpha) {
  RwIm2DVertex* v = text->geometryRec.vertArr;
  // Changes only the vertices; the colour stored in the text's properties stays as it was.
  for (int32_t i = 0; v != nullptr && i < text->geometryRec.vertCnt; ++i) v[i].a = alpha;
}
