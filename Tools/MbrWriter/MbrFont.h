// Record writer of fonts (module 12), and the glyphs of a grid of cells over a font's atlas.
#pragma once

#include <cstdint>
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
