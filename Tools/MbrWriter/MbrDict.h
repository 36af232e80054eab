// Record writer of dictionaries (module 9): language blocks of strings made of words, from raw
// words and indices or from plain text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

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
