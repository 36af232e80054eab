// Record kinds "font", "dict" and "text".
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrText.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

template <typename T>
std::vector<T> Pair(const json& value, const char* what) {
  std::vector<T> v = value.get<std::vector<T>>();
  if (v.size() != 2) throw MkdiscError(std::string(what) + " is a pair: " + value.dump());
  return v;
}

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
  for (const json& s : r.at("styles"))
    io.styles.push_back({s.value("flags", 1u), s.value("glyphOffset", 0u), s.at("lineHeight").get<float>()});
  if (r.contains("grid")) {
    const json& g = r["grid"];
    MbrFontGrid grid;
    std::vector<int32_t> atlas = Pair<int32_t>(g.at("atlas"), "grid atlas");
    std::vector<int32_t> cell = Pair<int32_t>(g.at("cell"), "grid cell");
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
    io.glyphs = MbrFontGridGlyphs(grid);
  }
  for (const json& g : r.value("glyphs", json::array())) {
    MbrFontGlyph glyph;
    const json& vert = g.at("vert");
    const json& uv = g.at("uv");
    if (vert.size() != 4 || uv.size() != 4) throw MkdiscError("a glyph has 4 corners: " + g.dump());
    for (size_t k = 0; k < 4; ++k) {
      std::vector<float> v = Pair<float>(vert[k], "a corner"), t = Pair<float>(uv[k], "a texture coordinate");
      glyph.vert[k] = {v[0], v[1]};
      glyph.uv[k] = {t[0], t[1]};
    }
    glyph.advance = g.at("advance").get<float>();
    io.glyphs.push_back(glyph);
  }
  MbrFontRecord(m, io);
}

// "langs": [{"lang", "style" (0), "strings": ["plain text", ...]}] splits text into words as
// texts split custom strings, equal words stored once. For files that are bad on purpose a block
// may give "words": [{"style", "chars": [...]}] and "strings": [[word index, ...], ...] raw, and
// "size" in place of its true size.
void Dict(MbrMember& m, const json& r, const MkdiscContext&) {
  std::vector<MbrDictLang> langs;
  for (const json& l : r.at("langs")) {
    MbrDictLang lang;
    lang.langId = l.at("lang").get<uint32_t>();
    lang.sizeOverride = l.value("size", int64_t{-1});
    for (const json& w : l.value("words", json::array()))
      lang.words.push_back({w.value("style", uint16_t{0}), w.at("chars").get<std::vector<uint16_t>>()});
    const uint16_t style = l.value("style", uint16_t{0});
    for (const json& s : l.value("strings", json::array())) {
      if (s.is_string())
        MbrDictLangString(lang, s.get<std::string>(), style);
      else
        lang.strings.push_back(s.get<std::vector<uint16_t>>());
    }
    langs.push_back(lang);
  }
  MbrDictRecord(m, MkdiscGuid(r.at("guid"), "dict"), MkdiscIndex(r, "rtti"), langs);
}

// "state" and "dict": reference indices; "flags" defaults to visible (0x10000000); an "area":
// [w, h] adds the area bit.
void Text(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrTextIo io;
  io.guid = MkdiscGuid(r.at("guid"), "text");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  io.dictId = MkdiscIndex(r, "dict");
  io.stringIndex = r.value("string", 0u);
  if (r.contains("pos")) {
    std::vector<int32_t> p = Pair<int32_t>(r["pos"], "a text position");
    io.x = p[0];
    io.y = p[1];
  }
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  io.scale = r.value("scale", 1.0f);
  io.flags = r.value("flags", 0x10000000u);
  if (r.contains("area")) {
    std::vector<int32_t> a = Pair<int32_t>(r["area"], "a text area");
    io.width = a[0];
    io.height = a[1];
    io.flags |= 0x20000000u;
  }
  MbrTextRecord(m, io);
}

const MkdiscKindReg kFontKind("font", Font);
const MkdiscKindReg kDictKind("dict", Dict);
const MkdiscKindReg kTextKind("text", Text);

}  // namespace
