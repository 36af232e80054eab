// Font, dictionary and text records.
#include "Tools/MbrWriter/MbrText.h"

#include "Source/Common/VkeTypes.h"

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
  for (int32_t c = 32; c < grid.first; ++c) {
    MbrFontGlyph blank;
    blank.advance = grid.advance;
    glyphs.push_back(blank);
  }
  for (int32_t i = 0; i < grid.count; ++i) {
    const float x = float((i % grid.columns) * grid.cellW), y = float((i / grid.columns) * grid.cellH);
    MbrFontGlyph g;
    const RwV2d corner[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int k = 0; k < 4; ++k) {
      g.vert[k] = corner[k];
      g.uv[k] = {(x + corner[k].x) / aw, (y + corner[k].y) / ah};
    }
    g.advance = grid.advance;
    glyphs.push_back(g);
  }
  return glyphs;
}

namespace {

uint16_t MbrDictWordAdd(MbrDictLang& lang, MbrDictWord word) {
  for (size_t i = 0; i < lang.words.size(); ++i) {
    if (lang.words[i].style == word.style && lang.words[i].chars == word.chars) return uint16_t(i);
  }
  lang.words.push_back(std::move(word));
  return uint16_t(lang.words.size() - 1);
}

}  // namespace

uint32_t MbrDictLangString(MbrDictLang& lang, const std::string& text, uint16_t style) {
  std::vector<uint16_t> indices;
  MbrDictWord word{style, {}};
  bool inWord = true;
  for (char c : text) {
    if (inWord && c == ' ') {
      indices.push_back(MbrDictWordAdd(lang, word));
      word.chars.clear();
      inWord = false;
    } else if (!inWord && c != ' ') {
      inWord = true;
    }
    word.chars.push_back(uint16_t(static_cast<int8_t>(c) - 32));
  }
  if (!word.chars.empty()) indices.push_back(MbrDictWordAdd(lang, word));
  lang.strings.push_back(std::move(indices));
  return uint32_t(lang.strings.size() - 1);
}

void MbrDictRecord(MbrMember& m, uint32_t guid, int32_t rttiId, const std::vector<MbrDictLang>& langs) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_DICT).U32(guid).S32(rttiId).U32(uint32_t(langs.size()));
  for (const MbrDictLang& lang : langs) {
    MbrBytes block;
    block.U32(uint32_t(lang.strings.size())).U32(uint32_t(lang.words.size()));
    for (const std::vector<uint16_t>& s : lang.strings) {
      block.U32(uint32_t(s.size()));
      for (uint16_t w : s) block.U16(w);
    }
    for (const MbrDictWord& w : lang.words) {
      block.U16(uint16_t(w.chars.size())).U16(w.style);
      for (uint16_t c : w.chars) block.U16(c);
    }
    uint32_t size = lang.sizeOverride >= 0 ? uint32_t(lang.sizeOverride) : uint32_t(block.Size());
    r.U32(lang.langId).U32(size).Append(block.Data());
  }
}

void MbrTextRecord(MbrMember& m, const MbrTextIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_TEXT).U32(io.guid).S32(io.rttiId).S32(io.stateId).S32(io.dictId);
  r.U32(io.stringIndex).S32(io.x).S32(io.y).Rgba(io.color).S32(io.width).S32(io.height).F32(io.scale);
  r.U32(io.flags);
}
