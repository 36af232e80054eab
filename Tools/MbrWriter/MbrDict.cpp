// Dictionary records and their language blocks.
#include "Tools/MbrWriter/MbrDict.h"

#include "Source/Common/VkeTypes.h"

namespace {

// Dictionary blocks are built up in memory and then written as records. Plain text is cut into
// words, each word is looked up among those the block already has, and a string becomes a list of
// indices into that word list. Equal words in one style share an entry, so the strings and the
// words of a block belong together and an entry must keep its position once a string refers to it.
// The record writer then lays out each block on its own, because its byte size goes in front of
// it.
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
  // Starts true so that the first word takes no break before it; a text that begins with a space
  // therefore stores an empty word first.
  bool inWord = true;
  for (char c : text) {
    // Only the first space of a run ends a word, and the spaces then open the next one: "a  b"
    // gives "a" and "  b".
    if (inWord && c == ' ') {
      indices.push_back(MbrDictWordAdd(lang, word));
      word.chars.clear();
      inWord = false;
    } else if (!inWord && c != ' ') {
      inWord = true;
    }
    // The space becomes 0 and 'A' (65) becomes 33; a byte above 127 is taken as negative and wraps
    // to a high 16-bit number.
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
    // An override of 0 counts as set; only the size field changes, the block's bytes are still
    // appended whole.
    uint32_t size = lang.sizeOverride >= 0 ? uint32_t(lang.sizeOverride) : uint32_t(block.Size());
    r.U32(lang.langId).U32(size).Append(block.Data());
  }
}
