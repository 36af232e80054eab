// Record kind "font".
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrFont.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "grid": {"atlas": [w, h], "cell": [w, h], "columns", "first" (32), "count", "advance"} makes
// the glyphs; "glyphs": [{"vert": [[x, y] x 4], "uv": [[u, v] x 4], "advance"}] gives them raw.
// "styles": [{"flags" (1), "glyphOffset" (0), "lineHeight"}]; "map": the atlas's reference index.
void Font(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrFontIo io;
  io.guid = MkdiscGuid(r.at("guid"), "font");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.langId = r.value("lang", 0u);
  io.mapId = MkdiscIndex(r, "map");
  io.glyphSize = r.value("glyphSize", 0u);
  // "styles" is required, since at() throws when the key is missing, and so is each style's
  // "lineHeight"; flags and glyphOffset fall back to 1 and 0.
  for (const json& s : r.at("styles"))
    io.styles.push_back({s.value("flags", 1u), s.value("glyphOffset", 0u), s.at("lineHeight").get<float>()});
  if (r.contains("grid")) {
    const json& g = r["grid"];
    MbrFontGrid grid;
    std::vector<int32_t> atlas = MkdiscPair<int32_t>(g.at("atlas"), "grid atlas");
    std::vector<int32_t> cell = MkdiscPair<int32_t>(g.at("cell"), "grid cell");
    grid.atlasW = atlas[0];
    grid.atlasH = atlas[1];
    grid.cellW = cell[0];
    grid.cellH = cell[1];
    grid.columns = g.value("columns", 1);
    grid.first = g.value("first", 32);
    grid.count = g.at("count").get<int32_t>();
    grid.advance = g.at("advance").get<float>();
    if (grid.atlasW <= 0 || grid.atlasH <= 0 || grid.columns <= 0 || grid.first < 32)
      throw MkdiscError("font grid: atlas and columns must be positive and first at least 32");
    // This assignment replaces the whole glyph list, so it has to come before the loop below,
    // which appends. A record with both "grid" and "glyphs" therefore holds the grid's glyphs
    // first and the raw ones after them.
    io.glyphs = MbrFontGridGlyphs(grid);
  }
  for (const json& g : r.value("glyphs", json::array())) {
    MbrFontGlyph glyph;
    const json& vert = g.at("vert");
    const json& uv = g.at("uv");
    // Both sizes are checked before the loop because indexing a const json array past its end is
    // undefined, not an exception.
    if (vert.size() != 4 || uv.size() != 4) throw MkdiscError("a glyph has 4 corners: " + g.dump());
    for (size_t k = 0; k < 4; ++k) {
      std::vector<float> v = MkdiscPair<float>(vert[k], "a corner"),
                         t = MkdiscPair<float>(uv[k], "a texture coordinate");
      // Entry k of "vert" and entry k of "uv" describe the same corner, so the two lists must
      // share one order.
      glyph.vert[k] = {v[0], v[1]};
      glyph.uv[k] = {t[0], t[1]};
    }
    glyph.advance = g.at("advance").get<float>();
    io.glyphs.push_back(glyph);
  }
  // The member is touched only here, so a description that throws earlier writes nothing to it.
  MbrFontRecord(m, io);
}

const MkdiscKindReg kFontKind("font", Font);

}  // namespace
