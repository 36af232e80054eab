// Record kind "dict".
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrDict.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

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

const MkdiscKindReg kDictKind("dict", Dict);

}  // namespace
