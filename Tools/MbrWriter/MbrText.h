// Record writers of fonts (module 12), dictionaries (module 9) and texts (module 51), and the
// helpers that make a font's glyphs from a grid over its atlas and a dictionary block from text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrFontStyle {
  uint32_t flags = 1;  // bit 0: usable for custom strings
  uint32_t glyphOffset = 0;
  float lineHeight = 0.0f;
};

// Corners relative to the pen and their texture coordinates, drawn as triangles 0-1-2, 0-2-3.
struct MbrFontGlyph {
  RwV2d vert[4] = {};
  RwV2d uv[4] = {};
  float advance = 0.0f;
};

struct MbrFontIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint32_t langId = 0;
  int32_t mapId = -1;  // reference index of the map holding the glyph texture
  uint32_t glyphSize = 0;
  std::vector<MbrFontStyle> styles;
  std::vector<MbrFontGlyph> glyphs;
  // Counts written in place of the vectors' sizes when set (to write bad files on purpose).
  int64_t styleCntOverride = -1;
  int64_t glyphCntOverride = -1;
};

void MbrFontRecord(MbrMember& m, const MbrFontIo& io);

// A grid of equal cells over an atlas of atlasW x atlasH texels, `columns` cells a row from the
// top left, cell i holding character first + i. The glyphs run from the space (32) to the last
// cell's character: a cell's glyph has the cell's size as quad (top left, top right, bottom right,
// bottom left); characters below `first` get a quad of no size. All advance by `advance`.
struct MbrFontGrid {
  int32_t atlasW = 0, atlasH = 0;
  int32_t cellW = 0, cellH = 0;
  int32_t columns = 1;
  int32_t first = 32;
  int32_t count = 0;  // cells
  float advance = 0.0f;
};
std::vector<MbrFontGlyph> MbrFontGridGlyphs(const MbrFontGrid& grid);

struct MbrDictWord {
  uint16_t style = 0;
  std::vector<uint16_t> chars;  // glyph numbers: character code - 32
};

// One language block; raw words and indices as they go into the file.
struct MbrDictLang {
  uint32_t langId = 0;
  std::vector<std::vector<uint16_t>> strings;  // word indices
  std::vector<MbrDictWord> words;
  int64_t sizeOverride = -1;  // the block's size field, when set (to write bad files on purpose)
};

// Adds a string of plain text in a style: split into words as texts split custom strings (each
// word after the first keeps the spaces before it), equal words stored once. Returns its index.
uint32_t MbrDictLangString(MbrDictLang& lang, const std::string& text, uint16_t style);

void MbrDictRecord(MbrMember& m, uint32_t guid, int32_t rttiId, const std::vector<MbrDictLang>& langs);

struct MbrTextIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;
  int32_t dictId = -1;  // reference index of the dictionary
  uint32_t stringIndex = 0;
  int32_t x = 0, y = 0;
  RwRGBA color = {255, 255, 255, 255};
  int32_t width = 0, height = 0;
  float scale = 1.0f;
  uint32_t flags = 0x10000000;  // visible
};

void MbrTextRecord(MbrMember& m, const MbrTextIo& io);
