// The dictionary module's interface: the strings of one language, made of words of glyph
// numbers, loaded in the current font's language and reloaded when a font loads.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Text/TextLink.h"

void VkiDictModuleBoot();
void VkiDictModuleQuit();
void VkiDictModuleRegister();

struct VkiDictStringRec_ {
  uint32_t wordIndexCnt;
  uint16_t* wordIndexArr;  // indices into the word array; null when the count is 0
};

struct VkiDictWordRec_ {
  uint16_t fontOffsetIndex;  // the style the word is drawn in
  uint16_t charIndexCnt;
  uint16_t* charIndexArr;  // glyph numbers (character code - 32); null when the count is 0
};

struct VkiDictRec_ {
  VkeObjHdrRec_ objHdrRec;
  TextCommonLinkNode_ objListNode;  // in the list of all loaded dictionaries
  uint32_t stringCnt;
  VkiDictStringRec_* stringArr;
  uint32_t wordCnt;
  VkiDictWordRec_* wordArr;
  uint32_t loadSerial;  // tells a dictionary from a later one under the same identifier
};

// Null unless the identifier names a loaded dictionary.
VkiDictRec_* VkiDictGet(uint32_t guid);
// Reload every loaded dictionary in the current font's language, each keeping its reference
// count (a font's load calls it).
void VkiDictReloadAll();

// Script-facing: the word count of string n; -1 for a missing dictionary or string.
int32_t VkeDictWordCountGet(uint32_t guid, uint32_t stringIndex);
