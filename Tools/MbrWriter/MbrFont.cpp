// Font records and glyph grids.
#include "Tools/MbrWriter/MbrFont.h"

#include "Source/Common/VkeTypes.h"

// Fonts are written as a fixed header, the styles and then the glyphs, in the order of the given
// vectors. A helper makes such a glyph list from an atlas of equal cells, so its result can go
// straight into the record's glyphs. Count overrides change only the header's numbers; the entries
// written still follow the vectors.
void MbrFontRecord(MbrMember& m, const MbrFontIo& io) {
  uint32_t styles = io.styleCntOverride >= 0 ? uint32_t(io.styleCntOverride) : uint32_t(io.styles.size());
  uint32_t glyphs = io.glyphCntOverride >= 0 ? uint32_t(io.glyphCntOverride) : uint32_t(io.glyphs.size());
  MbrBytes& r = m.Record(VKE_MODULE_ID_FONT).U32(io.guid).S32(io.rttiId).U32(io.langId).U32(0);
  r.S32(io.mapId).U32(styles).U32(glyphs).U32(io.glyphSize);
  for (const MbrFontStyle& s : io.styles) r.U32(s.flags).U32(s.glyphOffset).F32(s.lineHeight);
  for (const MbrFontGlyph& g : io.glyphs) {
    for (const RwV2d& v : g.vert) r.V2d(v);
    for (const RwV2d& uv : g.uv) r.V2d(uv);
    r.F32(g.advance);
  }
}

std::vector<MbrFontGlyph> MbrFontGridGlyphs(const MbrFontGrid& grid) {
  std::vector<MbrFontGlyph> glyphs;
  const float w = float(grid.cellW), h = float(grid.cellH);
  const float aw = float(grid.atlasW), ah = float(grid.atlasH);
  // Blank glyphs keep the index equal to character - 32: with first = 48, sixteen of them precede
  // cell 0.
  for (int32_t c = 32; c < grid.first; ++c) {
    MbrFontGlyph blank;
    blank.advance = grid.advance;
    glyphs.push_back(blank);
  }
  for (int32_t i = 0; i < grid.count; ++i) {
    // Columns must not be 0. With 16 columns of 8 x 8 cells, cell 17 lies at x = 8, y = 8.
    const float x = float((i % grid.columns) * grid.cellW), y = float((i / grid.columns) * grid.cellH);
    MbrFontGlyph g;
    const RwV2d corner[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int k = 0; k < 4; ++k) {
      g.vert[k] = corner[k];
      // Texels become fractions of the atlas: for that cell in a 128-wide atlas, u runs from 8 /
      // 128 to 16 / 128.
      g.uv[k] = {(x + corner[k].x) / aw, (y + corner[k].y) / ah};
    }
    g.advance = grid.advance;
    glyphs.push_back(g);
  }
  return glyphs;
}
