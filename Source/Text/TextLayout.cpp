// Text layout: a text's string into measured words, and the words into placed lines. Single
// precision throughout, in this order of operations, so wrap decisions match to the bit.
#include <cstdlib>

#include "Base/Saturate.h"
#include "Source/Text/TextLocal.h"

namespace {

// Custom strings are converted here; the word records point into the glyph buffer.
uint16_t mTextCharIndexArr[TEXT_CUSTOM_GLYPHS_MAX];
VkiDictWordRec_ mTextWordInfoArr[TEXT_CUSTOM_WORDS_MAX];

TextRawInfo_* TextRawInfoGet() {
  return static_cast<TextRawInfo_*>(std::calloc(1, sizeof(TextRawInfo_)));
}

TextLineInfo_* TextLineInfoGet() {
  return static_cast<TextLineInfo_*>(std::calloc(1, sizeof(TextLineInfo_)));
}

// ===================== Extraction

// Every word but the first keeps the spaces before it; at the 64th word the rest is dropped.
uint32_t TextCustomWordsMake(const char* str, uint16_t style) {
  uint32_t count = 0;
  int32_t last = 0, j = 0;
  bool inWord = true;
  mTextWordInfoArr[0].charIndexArr = mTextCharIndexArr;
  for (; j < TEXT_CUSTOM_GLYPHS_MAX && str[j] != 0; ++j) {
    mTextCharIndexArr[j] = static_cast<uint16_t>(static_cast<int8_t>(str[j]) - 32);
    if (!inWord && str[j] != ' ') {
      inWord = true;
    } else if (inWord && str[j] == ' ') {
      mTextWordInfoArr[count].charIndexCnt = static_cast<uint16_t>(j - last);
      mTextWordInfoArr[count].fontOffsetIndex = style;
      ++count;
      last = j;
      inWord = false;
      if (count == TEXT_CUSTOM_WORDS_MAX) return count;
      mTextWordInfoArr[count].charIndexArr = &mTextCharIndexArr[j];
    }
  }
  if (last != j) {
    mTextWordInfoArr[count].charIndexCnt = static_cast<uint16_t>(j - last);
    mTextWordInfoArr[count].fontOffsetIndex = style;
    ++count;
  }
  return count;
}

// Measures one word; false when no record could be had.
bool TextWordMeasure(const VkiTextRec_* text, const VkiFontObj_* font, const VkiDictWordRec_* word,
                     TextRawInfo_** tail) {
  TextRawInfo_* info = TextRawInfoGet();
  if (info == nullptr) return false;
  *tail = info;
  info->wordPtr = word;
  const FontStyleRec_* style = &font->styleArr[word->fontOffsetIndex];
  const float kernX = text->propertyRec.kern.x;
  bool counting = false;
  for (int32_t j = 0; j < word->charIndexCnt; ++j) {
    bool blank;
    const FontGlyphRec_* g = VkiFontGlyphGet(font, style, word->charIndexArr[j], &blank);
    if (!counting && !blank) {
      info->startIndex = j;
      counting = true;
    }
    info->rawWidth += g->advance + kernX;
    if (counting) info->wordWidth += g->advance + kernX;
    info->rawLength += 1;
  }
  info->rawWidth *= text->propertyRec.scale;
  info->wordWidth *= text->propertyRec.scale;
  return true;
}

// A word whose style the font does not have is left out, as is a word index past the
// dictionary's words: member data or a custom style that outlived a font change.
bool TextWordUsable(const VkiFontObj_* font, const VkiDictWordRec_* word) {
  return word->fontOffsetIndex < font->styleCnt;
}

// Measures the usable words into a list; the word count stored is the number measured. An
// allocation failure gives no list.
template <typename WordAt>
TextRawInfo_* TextWordsMeasure(VkiTextRec_* text, const VkiFontObj_* font, uint32_t count, WordAt wordAt) {
  TextRawInfo_* first = nullptr;
  TextRawInfo_** tail = &first;
  uint32_t measured = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const VkiDictWordRec_* word = wordAt(k);
    if (word == nullptr || !TextWordUsable(font, word)) continue;
    if (!TextWordMeasure(text, font, word, tail)) {
      TextRawInfoReturn(first);
      return nullptr;
    }
    tail = &(*tail)->nextPtr;
    ++measured;
  }
  text->internalRec.wordCnt = measured;
  return first;
}

}  // namespace

TextRawInfo_* TextRawInfoExtract(VkiTextRec_* text, const VkiFontObj_* font, const VkiDictRec_* dict) {
  const VkiTextPropertyRecRec_& p = text->propertyRec;
  if (p.customTextPtr != nullptr) {
    uint32_t count = TextCustomWordsMake(p.customTextPtr, static_cast<uint16_t>(p.stringIndex));
    return TextWordsMeasure(text, font, count, [](uint32_t k) { return &mTextWordInfoArr[k]; });
  }
  if (dict == nullptr || p.stringIndex >= dict->stringCnt) return nullptr;
  const VkiDictStringRec_& s = dict->stringArr[p.stringIndex];
  return TextWordsMeasure(text, font, s.wordIndexCnt, [&](uint32_t k) -> const VkiDictWordRec_* {
    uint16_t index = s.wordIndexArr[k];
    return index < dict->wordCnt ? &dict->wordArr[index] : nullptr;
  });
}

// ===================== Line breaking

namespace {

struct TextBreak_ {
  const VkiTextRec_* text;
  const VkiFontObj_* font;
  bool area;
  float width;
  TextLineInfo_* first = nullptr;
  TextLineInfo_* line = nullptr;  // the current line
  int32_t lineCnt = 0;
};

float TextTallestLine(const VkiFontObj_* font, const TextRawInfo_* word) {
  float tallest = 0.0f;
  for (; word != nullptr; word = word->nextPtr) {
    float h = font->styleArr[word->wordPtr->fontOffsetIndex].lineHeight;
    if (h > tallest) tallest = h;
  }
  return tallest;
}

// A pitch of 0 or less, or NaN, goes through the saturating conversion too: +inf gives the cap,
// NaN and negative values no lines.
int32_t TextLineLimit(const VkiTextPropertyRecRec_& p, float pitch) {
  if ((p.flags & TEXT_FLAG_AREA) == 0 || (p.flags & TEXT_LINES_LIMIT) == 0 || p.height <= 0)
    return TEXT_LINES_MAX;
  int32_t limit = VkSatS32((static_cast<float>(p.height) + p.kern.y) / pitch);
  if (limit < 0) return 0;
  return limit < TEXT_LINES_MAX ? limit : TEXT_LINES_MAX;
}

bool TextLineAppend(TextBreak_* b, TextRawInfo_* word) {
  TextLineInfo_* line = TextLineInfoGet();
  if (line == nullptr) return false;
  line->rawInfoList = word;
  if (b->line != nullptr)
    b->line->nextPtr = line;
  else
    b->first = line;
  b->line = line;
  ++b->lineCnt;
  return true;
}

// The word is wider than the area and its line is empty: the piece that fits stays on the line,
// the rest goes on in a copy linked after it. Returns the copy, null when none could be had.
TextRawInfo_* TextWordSplit(TextBreak_* b, TextRawInfo_* word) {
  TextRawInfo_* rest = TextRawInfoGet();
  if (rest == nullptr) return nullptr;
  *rest = *word;
  word->nextPtr = rest;
  word->rawLength = word->startIndex;
  const float scale = b->text->propertyRec.scale, kernX = b->text->propertyRec.kern.x;
  const FontStyleRec_* style = &b->font->styleArr[word->wordPtr->fontOffsetIndex];
  float acc = 0.0f;
  int32_t i = rest->startIndex;
  for (; i < rest->rawLength; ++i) {
    bool blank;
    const FontGlyphRec_* g = VkiFontGlyphGet(b->font, style, word->wordPtr->charIndexArr[i], &blank);
    if (scale * (acc + g->advance + kernX) > b->width) break;
    word->rawLength += 1;
    acc += g->advance + kernX;
  }
  word->wordWidth = acc * scale;
  word->rawWidth = word->wordWidth + (rest->rawWidth - rest->wordWidth);
  word->lineInfoPtr = b->line;
  b->line->lineWidth = word->wordWidth;
  rest->startIndex = i;
  rest->wordWidth = rest->wordWidth - word->wordWidth;
  rest->rawWidth = rest->wordWidth;
  return rest;
}

// The walk over the words; false when a record could not be had (the lines made so far stay).
bool TextLinesBreak(TextBreak_* b, TextRawInfo_* word, int32_t limit) {
  bool due = true;
  while (word != nullptr) {
    if (due) {
      if (b->lineCnt >= limit) return true;
      if (!TextLineAppend(b, word)) return false;
      due = false;
    }
    TextLineInfo_* line = b->line;
    if (b->area && word->wordWidth > b->width) {
      due = true;
      if (line->lineWidth != 0.0f) continue;
      word = TextWordSplit(b, word);
      if (word == nullptr) return false;
      continue;
    }
    if (line->lineWidth != 0.0f) {
      if (b->area && line->lineWidth + word->rawWidth > b->width) {
        due = true;
        continue;
      }
      word->startIndex = 0;
      word->wordWidth = word->rawWidth;
    }
    word->lineInfoPtr = line;
    line->lineWidth += word->wordWidth;
    word = word->nextPtr;
  }
  return true;
}

// Vertical start and each line's pen start; the widest line.
void TextLinesPlace(VkiTextRec_* text, TextLineInfo_* first, float pitch) {
  const VkiTextPropertyRecRec_& p = text->propertyRec;
  VkiTextInternalRec_& in = text->internalRec;
  const bool area = (p.flags & TEXT_FLAG_AREA) != 0;
  int32_t count = 0;
  for (const TextLineInfo_* l = first; l != nullptr; l = l->nextPtr) ++count;
  in.maxHeight = static_cast<float>(count - 1) * pitch + (pitch - p.kern.y);
  float y = 0.0f;
  if (area && p.height > 0) {
    if ((p.flags & TEXT_ALIGN_BOTTOM) != 0)
      y = static_cast<float>(p.height) - in.maxHeight;
    else if ((p.flags & TEXT_ALIGN_CENTRE_Y) != 0)
      y = (static_cast<float>(p.height) - in.maxHeight) * 0.5f;
  }
  for (TextLineInfo_* l = first; l != nullptr; l = l->nextPtr) {
    l->startPosY = y;
    l->startPosX = 0.0f;
    y += pitch;
    if (area) {
      if ((p.flags & TEXT_ALIGN_RIGHT) != 0)
        l->startPosX = static_cast<float>(p.width) - l->lineWidth;
      else if ((p.flags & TEXT_ALIGN_CENTRE_X) != 0)
        l->startPosX = (static_cast<float>(p.width) - l->lineWidth) * 0.5f;
    }
    if (l->lineWidth > in.maxWidth) in.maxWidth = l->lineWidth;
  }
}

}  // namespace

TextLineInfo_* TextLineInfoGenerate(VkiTextRec_* text, const VkiFontObj_* font, TextRawInfo_* rawInfoPtr) {
  const VkiTextPropertyRecRec_& p = text->propertyRec;
  const float pitch = p.kern.y + TextTallestLine(font, rawInfoPtr) * p.scale;
  TextBreak_ b{text, font, (p.flags & TEXT_FLAG_AREA) != 0, static_cast<float>(p.width)};
  if (!TextLinesBreak(&b, rawInfoPtr, TextLineLimit(p, pitch))) {
    TextLineInfoReturn(b.first);
    b.first = nullptr;
  }
  text->internalRec.maxWidth = 0.0f;
  if (b.first != nullptr) TextLinesPlace(text, b.first, pitch);
  return b.first;
}

void TextRawInfoReturn(TextRawInfo_* list) {
  while (list != nullptr) {
    TextRawInfo_* next = list->nextPtr;
    std::free(list);
    list = next;
  }
}

void TextLineInfoReturn(TextLineInfo_* list) {
  while (list != nullptr) {
    TextLineInfo_* next = list->nextPtr;
    std::free(list);
    list = next;
  }
}
