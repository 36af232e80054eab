// The text module's records and internal operations, shared inside its folder.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwPrimitive.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Text/Text.h"
#include "Source/Text/TextLink.h"

constexpr uint32_t TEXT_IO_SIZE = 48;
constexpr uint32_t TEXT_CUSTOM_CHARS_MAX = 65536;
constexpr int32_t TEXT_CUSTOM_GLYPHS_MAX = 512;  // characters of a custom string that are laid out
constexpr int32_t TEXT_CUSTOM_WORDS_MAX = 64;
constexpr int32_t TEXT_LINES_MAX = 128;
// Characters one text draws at most, so that its 16-bit vertex indices never wrap.
constexpr uint64_t TEXT_DRAW_CHARS_MAX = 16383;

// Bits of updateFlags: the work the next update does.
constexpr uint32_t TEXT_UPDATE_REBUILD = 0x01;
constexpr uint32_t TEXT_UPDATE_MOVE = 0x02;
constexpr uint32_t TEXT_UPDATE_OPACITY = 0x04;
constexpr uint32_t TEXT_UPDATE_COLOR = 0x08;
constexpr uint32_t TEXT_UPDATE_ALL = 0x0F;

struct VkiTextPropertyRecRec_ {
  char* customTextPtr;   // owned copy of a custom string; null for a dictionary string
  int32_t guidDictId;    // reference index of the dictionary, resolved at each use
  uint32_t stringIndex;  // dictionary string index, or the style of a custom string
  RwRGBA color;
  RwV2d kern;  // x: added to every advance before scaling; y: added between lines, pixels
  float scale;
  int32_t xPos, yPos;
  int32_t height, width;  // the area, pixels
  uint32_t flags;
};

struct VkiTextGeometryRec_ {
  int32_t vertCnt;
  RwIm2DVertex* vertArr;
  int32_t vertIndexCnt;
  RwImVertexIndex* vertIndexArr;
};

struct VkiTextInternalRec_ {
  float maxWidth, maxHeight;  // measured by the layout, pixels
  uint32_t wordCnt;
  uint32_t updateFlags;
  int32_t xPos, yPos;  // where the vertices were built or last moved to
};

struct VkiTextRec_ {
  VkeObjHdrRec_ objHdrRec;
  TextCommonLinkNode_ objListNode;
  VkiTextPropertyRecRec_ propertyRec;
  VkiTextGeometryRec_ geometryRec;
  VkiTextInternalRec_ internalRec;
  uint32_t guidState;  // the render-state bundle it draws with
};

extern TextCommonLinkList_ mTextObjList;

// Null unless the identifier names a loaded text.
VkiTextRec_* TextGet(uint32_t guid);
// The dictionary the text's reference slot names now (0 for none).
uint32_t TextDictGuidGet(const VkiTextRec_* text);

// ===================== Layout (TextLayout.cpp)

struct TextLineInfo_;

// One measured word (or piece of a split word), in word order.
struct TextRawInfo_ {
  const VkiDictWordRec_* wordPtr;
  float rawWidth;              // all characters, leading spaces included, pixels
  float wordWidth;             // from startIndex on, pixels
  int32_t startIndex;          // first character drawn
  int32_t rawLength;           // one past the last character drawn
  TextLineInfo_* lineInfoPtr;  // null for a word that got no line
  TextRawInfo_* nextPtr;
};

struct TextLineInfo_ {
  float startPosX, startPosY;  // pen start relative to the text's position, pixels
  float lineWidth;
  TextRawInfo_* rawInfoList;  // its first word; the following words while they name this line
  TextLineInfo_* nextPtr;
};

// The words of the text's string, measured; null for none. dict is used for dictionary strings
// only. Custom strings share one static buffer: the result is valid until the next extraction.
TextRawInfo_* TextRawInfoExtract(VkiTextRec_* text, const VkiFontObj_* font, const VkiDictRec_* dict);
// Breaks the words into lines and places them; null for none. Stores maxWidth and, with lines,
// maxHeight.
TextLineInfo_* TextLineInfoGenerate(VkiTextRec_* text, const VkiFontObj_* font, TextRawInfo_* rawInfoPtr);
void TextRawInfoReturn(TextRawInfo_* list);
void TextLineInfoReturn(TextLineInfo_* list);

// ===================== Geometry and drawing (TextGeometry.cpp, TextDraw.cpp)

void TextGeometryFree(VkiTextRec_* text);
void TextGeometryBuild(VkiTextRec_* text, const VkiFontObj_* font, const TextLineInfo_* lineInfoPtr);
void TextPosApply(VkiTextRec_* text, int32_t xPos, int32_t yPos);
void TextColorApply(VkiTextRec_* text, const RwRGBA* colorPtr);
void TextAlphaApply(VkiTextRec_* text, uint8_t alpha);
void TextUpdate(VkiTextRec_* text);
void TextRender(VkiTextRec_* text);
void TextInternalRecUpdate(VkiTextRec_* text);

// ===================== Setters (TextSet.cpp)

void TextAreaSet(VkiTextRec_* text, int32_t width, int32_t height, uint32_t flags);
void TextKernSet(VkiTextRec_* text, float kernX, float kernY);
void TextScaleSet(VkiTextRec_* text, float scale);
void TextShow(VkiTextRec_* text);
void TextHide(VkiTextRec_* text);
void TextStrCstmSet(VkiTextRec_* text, const char* string, uint32_t styleIndex);
void TextStrDictSet(VkiTextRec_* text, uint32_t guidDict, uint32_t stringIndex);
void TextStrDuplicate(VkiTextRec_* destTextPtr, VkiTextRec_* srcTextPtr, bool dupArea);
void TextRsrcClean(VkiTextRec_* text);

// ===================== Renderer side (TextSys.Gcn.cpp)

float TextSysNearZ();
void TextSysDraw(const RwIm2DVertex* verts, int32_t vertCnt, const RwImVertexIndex* indices,
                 int32_t indexCnt);
