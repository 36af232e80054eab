// The font module's interface: bitmap fonts (styles of glyph runs, glyph quads on a map) and the
// current font, the one loaded last, whose language every dictionary loads.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiFontModuleBoot();
void VkiFontModuleQuit();
void VkiFontModuleRegister();

struct FontStyleRec_ {
  uint32_t flags;        // bit 0: the style may be used for custom strings
  uint32_t glyphOffset;  // index of the style's first glyph, that of the space character
  float lineHeight;      // unscaled pixels
};

constexpr uint32_t FONT_STYLE_CUSTOM = 0x01;
constexpr int32_t FONT_GLYPH_CORNERS = 4;

struct GlyphVertRec_ {
  float x, y;  // corner relative to the pen, unscaled pixels
};
struct GlyphMapUVRec_ {
  float u, v;
};

// A quad drawn as triangles 0-1-2 and 0-2-3.
struct FontGlyphRec_ {
  GlyphVertRec_ vertArr[FONT_GLYPH_CORNERS];
  GlyphMapUVRec_ mapUVArr[FONT_GLYPH_CORNERS];
  float advance;  // pen advance, unscaled
};

struct VkiFontObj_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t mapGuid;  // the map holding the glyph texture
  uint32_t langId;
  uint32_t styleCnt;
  FontStyleRec_* styleArr;  // null when styleCnt is 0
  uint32_t glyphCnt;
  FontGlyphRec_* glyphArr;  // null when glyphCnt is 0
  uint32_t glyphSize;       // the font's default size, for scripts
};

// Null when no font is current or the current one is not loaded.
VkiFontObj_* VkiFontCurrentGet();
// The raster of the current font's map; null without one.
RwRaster* VkiFontRasterGet();
// The same raster as its renderer handle, the form render state 1 takes; 0 without one.
uint32_t VkiFontRasterHandleGet();
// 1 when a font is current, the index is below its style count and the style's bit 0 is set.
int32_t VkiFontStyleScsStatGet(uint32_t styleIndex);
// The glyph of glyph number `charIndex` (character code - 32) in a style: the style's first glyph
// plus the number, past the end the font's last glyph. A font without glyphs answers a glyph of
// zero size and advance, and *blank = true. *blank tells a character that trims as a space.
const FontGlyphRec_* VkiFontGlyphGet(const VkiFontObj_* font, const FontStyleRec_* style, uint16_t charIndex,
                                     bool* blank);

// Script-facing operations.
uint32_t VkeFontDefaultSizeGet();
int32_t VkeFontLanguageIdGet();
