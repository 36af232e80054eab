// The update step (rebuild, move, recolour), drawing, and measuring without vertices.
#include "Source/RenderState/RenderState.h"
#include "Source/Text/TextLocal.h"

namespace {

// Brings a text's vertices up to date and draws them. The source of the string decides whether a
// rebuild clears the geometry, waits or lays out words into lines and then vertices. Pending work
// is held in update flags, each cleared once its step has run, and drawing runs the update first.
// Measuring uses the same layout steps but discards the lines and leaves the flags alone.
enum TextSource_ {
  TEXT_SOURCE_EMPTY,    // no custom string and no dictionary, or an empty custom string
  TEXT_SOURCE_MISSING,  // the dictionary named is not loaded: try again later
  TEXT_SOURCE_WORDS,
};

TextSource_ TextSourceGet(const VkiTextRec_* text, const VkiDictRec_** dict) {
  *dict = nullptr;
  const char* custom = text->propertyRec.customTextPtr;
  // A custom string wins over the dictionary, even when it is empty.
  if (custom != nullptr) return custom[0] != 0 ? TEXT_SOURCE_WORDS : TEXT_SOURCE_EMPTY;
  uint32_t guid = TextDictGuidGet(text);
  if (guid == 0) return TEXT_SOURCE_EMPTY;
  *dict = VkiDictGet(guid);
  return *dict != nullptr ? TEXT_SOURCE_WORDS : TEXT_SOURCE_MISSING;
}

// False when the rebuild must wait (no words or no lines yet): the old vertices stay.
bool TextRebuild(VkiTextRec_* text, const VkiFontObj_* font) {
  const VkiDictRec_* dict;
  TextSource_ source = TextSourceGet(text, &dict);
  if (source == TEXT_SOURCE_MISSING) return false;
  if (source == TEXT_SOURCE_EMPTY) {
    // Null lines free the geometry, so an emptied text stops drawing and its rebuild counts as
    // done.
    TextGeometryBuild(text, font, nullptr);
    return true;
  }
  TextRawInfo_* words = TextRawInfoExtract(text, font, dict);
  if (words == nullptr) return false;
  TextLineInfo_* lines = TextLineInfoGenerate(text, font, words);
  if (lines == nullptr) {
    TextRawInfoReturn(words);
    return false;
  }
  TextGeometryBuild(text, font, lines);
  // The words are released only after the build, since the lines point into them.
  TextRawInfoReturn(words);
  TextLineInfoReturn(lines);
  return true;
}

}  // namespace

void TextUpdate(VkiTextRec_* text) {
  VkiTextInternalRec_& in = text->internalRec;
  if ((in.updateFlags & TEXT_UPDATE_ALL) == 0) return;
  if ((in.updateFlags & TEXT_UPDATE_REBUILD) != 0) {
    const VkiFontObj_* font = VkiFontCurrentGet();
    // Leaving here keeps every flag, so a pending move or recolour waits along with the rebuild.
    if (font == nullptr || !TextRebuild(text, font)) return;
    in.updateFlags &= ~TEXT_UPDATE_REBUILD;
  }
  if ((in.updateFlags & TEXT_UPDATE_MOVE) != 0) {
    // After a rebuild this adds zero, because the build has already used and recorded the current
    // position.
    TextPosApply(text, text->propertyRec.xPos, text->propertyRec.yPos);
    in.updateFlags &= ~TEXT_UPDATE_MOVE;
  }
  if ((in.updateFlags & (TEXT_UPDATE_OPACITY | TEXT_UPDATE_COLOR)) != 0) {
    TextColorApply(text, &text->propertyRec.color);
    in.updateFlags &= ~(TEXT_UPDATE_OPACITY | TEXT_UPDATE_COLOR);
  }
}

void TextRender(VkiTextRec_* text) {
  if ((text->propertyRec.flags & TEXT_FLAG_VISIBLE) == 0 || VkiFontCurrentGet() == nullptr) return;
  TextUpdate(text);
  const VkiTextGeometryRec_& g = text->geometryRec;
  if (g.vertArr == nullptr || g.vertIndexArr == nullptr || g.vertIndexCnt == 0) return;
  VkeRenderStateSet(text->guidState);
  // Set after the text's own state, so that applying that state cannot replace the font's raster.
  VkeRenderStateCurrSet(1, VkiFontRasterHandleGet());
  TextSysDraw(g.vertArr, g.vertCnt, g.vertIndexArr, g.vertIndexCnt);
}

void TextInternalRecUpdate(VkiTextRec_* text) {
  if ((text->internalRec.updateFlags & TEXT_UPDATE_REBUILD) == 0) return;
  const VkiFontObj_* font = VkiFontCurrentGet();
  const VkiDictRec_* dict;
  if (font == nullptr || TextSourceGet(text, &dict) != TEXT_SOURCE_WORDS) return;
  TextRawInfo_* words = TextRawInfoExtract(text, font, dict);
  if (words == nullptr) return;
  // Run for the sizes it stores in the text. The rebuild flag stays set, so the vertices still get
  // built later.
  TextLineInfoReturn(TextLineInfoGenerate(text, font, words));
  TextRawInfoReturn(words);
}
