// The text module's script-facing operations and the registration of its 24 globals.
#include "Base/Saturate.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Text/TextLocal.h"

namespace {

// The callers name T themselves, since it cannot be deduced from a lambda; once T is known, a
// captureless lambda converts to the function pointer. get runs only on a loaded text.
template <typename T>
T TextField(uint32_t guid, T fallback, T (*get)(const VkiTextRec_*)) {
  const VkiTextRec_* text = TextGet(guid);
  return text != nullptr ? get(text) : fallback;
}

// The getters of measured values lay the text out first when a rebuild is pending.
VkiTextRec_* TextMeasured(uint32_t guid) {
  VkiTextRec_* text = TextGet(guid);
  if (text != nullptr) TextInternalRecUpdate(text);
  return text;
}

// Compares all four channels, so a change of alpha alone counts as a different colour.
bool TextColorSame(const RwRGBA& a, const RwRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

}  // namespace

// A size with both values at or below zero turns the area off; with one of them positive, say
// (200, 0), the area is still set.
void VkeTextAreaSet(uint32_t guid, int32_t width, int32_t height, uint32_t flags) {
  if (VkiTextRec_* text = TextGet(guid)) TextAreaSet(text, width, height, flags);
}

// Reports the stored width even while the area is off: after (200, 50) and then (0, 0) it still
// gives 200.
int32_t VkeTextAreaWidthGet(uint32_t guid) {
  return TextField<int32_t>(guid, 0, [](const VkiTextRec_* t) { return t->propertyRec.width; });
}

int32_t VkeTextAreaHeightGet(uint32_t guid) {
  return TextField<int32_t>(guid, 0, [](const VkiTextRec_* t) { return t->propertyRec.height; });
}

void VkeTextColorSet(uint32_t guid, const RwRGBA* color) {
  VkiTextRec_* text = color != nullptr ? TextGet(guid) : nullptr;
  if (text == nullptr || TextColorSame(text->propertyRec.color, *color)) return;
  text->propertyRec.color = *color;
  // The colour carries its own alpha, so both bits are marked; they are added to the pending ones,
  // which keeps a waiting rebuild or move.
  text->internalRec.updateFlags |= TEXT_UPDATE_OPACITY | TEXT_UPDATE_COLOR;
}

void VkeTextOpacitySet(uint32_t guid, uint8_t alpha) {
  VkiTextRec_* text = TextGet(guid);
  if (text == nullptr || text->propertyRec.color.alpha == alpha) return;
  text->propertyRec.color.alpha = alpha;
  text->internalRec.updateFlags |= TEXT_UPDATE_OPACITY;
}

void VkeTextKernSet(uint32_t guid, float kernX, float kernY) {
  if (VkiTextRec_* text = TextGet(guid)) TextKernSet(text, kernX, kernY);
}

void VkeTextScaleSet(uint32_t guid, float scale) {
  if (VkiTextRec_* text = TextGet(guid)) TextScaleSet(text, scale);
}

// Marks a move rather than a rebuild. internalRec.xPos and yPos are left alone, since they record
// where the vertices stand now.
void VkeTextPosSet(uint32_t guid, int32_t x, int32_t y) {
  VkiTextRec_* text = TextGet(guid);
  if (text == nullptr || (text->propertyRec.xPos == x && text->propertyRec.yPos == y)) return;
  text->propertyRec.xPos = x;
  text->propertyRec.yPos = y;
  text->internalRec.updateFlags |= TEXT_UPDATE_MOVE;
}

// The result points at one static pair shared by all calls: the next call, for whatever text,
// overwrites it, so copy the values first. An unloaded text gives (0, 0), not null.
RwV2d* VkeTextPosGet(uint32_t guid) {
  static RwV2d pos;
  const VkiTextRec_* text = TextGet(guid);
  pos = text != nullptr
            ? RwV2d{static_cast<float>(text->propertyRec.xPos), static_cast<float>(text->propertyRec.yPos)}
            : RwV2d{0.0f, 0.0f};
  return &pos;
}

int32_t VkeTextPosXGet(uint32_t guid) {
  return TextField<int32_t>(guid, 0, [](const VkiTextRec_* t) { return t->propertyRec.xPos; });
}

int32_t VkeTextPosYGet(uint32_t guid) {
  return TextField<int32_t>(guid, 0, [](const VkiTextRec_* t) { return t->propertyRec.yPos; });
}

int32_t VkeTextWidthMaxGet(uint32_t guid) {
  const VkiTextRec_* text = TextMeasured(guid);
  return text != nullptr ? VkSatS32(text->internalRec.maxWidth) : 0;
}

int32_t VkeTextHeightMaxGet(uint32_t guid) {
  const VkiTextRec_* text = TextMeasured(guid);
  return text != nullptr ? VkSatS32(text->internalRec.maxHeight) : 0;
}

uint32_t VkeTextWordCntGet(uint32_t guid) {
  const VkiTextRec_* text = TextMeasured(guid);
  return text != nullptr ? text->internalRec.wordCnt : 0;
}

void VkeTextShow(uint32_t guid) {
  if (VkiTextRec_* text = TextGet(guid)) TextShow(text);
}

void VkeTextHide(uint32_t guid) {
  if (VkiTextRec_* text = TextGet(guid)) TextHide(text);
}

void VkeTextRender(uint32_t guid) {
  if (VkiTextRec_* text = TextGet(guid)) TextRender(text);
}

void VkeTextUpdate(uint32_t guid) {
  if (VkiTextRec_* text = TextGet(guid)) TextUpdate(text);
}

// Frees the geometry but keeps the string and properties, and marks a rebuild so that the vertices
// can be made again from them.
void VkeTextRsrcClean(uint32_t guid) {
  if (VkiTextRec_* text = TextGet(guid)) TextRsrcClean(text);
}

// The text takes its own copy, so the caller may reuse the string afterwards. A null string or a
// style whose status is 0 leaves the old string in place.
void VkeTextStrCstmSet(uint32_t guid, const char* string, uint32_t styleIndex) {
  if (VkiTextRec_* text = TextGet(guid)) TextStrCstmSet(text, string, styleIndex);
}

// The dictionary slot changes last and may run scripts that unload this text, so nothing here may
// touch the pointer after the call.
void VkeTextStrDictSet(uint32_t guid, uint32_t guidDict, uint32_t stringIndex) {
  if (VkiTextRec_* text = TextGet(guid)) TextStrDictSet(text, guidDict, stringIndex);
}

// Only a dupArea of exactly 1 copies the area; 2 or -1 copies the string alone.
void VkeTextStrDuplicate(uint32_t guidDest, uint32_t guidSrc, int32_t dupArea) {
  VkiTextRec_* dest = TextGet(guidDest);
  VkiTextRec_* src = TextGet(guidSrc);
  if (dest != nullptr && src != nullptr) TextStrDuplicate(dest, src, dupArea == 1);
}

// An unloaded text gives 0xFFFFFFFF because 0 can be a stored index. For a custom string the value
// is its style.
uint32_t VkeTextStrIndexGet(uint32_t guid) {
  return TextField<uint32_t>(guid, 0xFFFFFFFFu,
                             [](const VkiTextRec_* t) { return t->propertyRec.stringIndex; });
}

void VkeTextStrIndexSet(uint32_t guid, uint32_t stringIndex) {
  VkiTextRec_* text = TextGet(guid);
  if (text == nullptr) return;
  uint32_t dict = TextDictGuidGet(text);
  // A custom string has its slot set to 0, so it is skipped and its style is not overwritten by a
  // string index. With a dictionary, the call also makes a hidden text visible again.
  if (dict != 0) TextStrDictSet(text, dict, stringIndex);
}

// Each row pairs a function with its script name and a string of one letter per parameter in
// order, then, for a result, > and one more letter: gii goes with VkeTextPosSet(guid, x, y). A
// changed parameter list needs its string changed too.
void VkiTextModuleRegister() {
  VkiScriptCallInReg(VkeTextAreaSet, "VkgTextAreaSet", "giiI");
  VkiScriptCallInReg(VkeTextAreaWidthGet, "VkgTextAreaWidthGet", "g>i");
  VkiScriptCallInReg(VkeTextAreaHeightGet, "VkgTextAreaHeightGet", "g>i");
  VkiScriptCallInReg(VkeTextColorSet, "VkgTextColorSet", "gc");
  VkiScriptCallInReg(VkeTextOpacitySet, "VkgTextOpacitySet", "gB");
  VkiScriptCallInReg(VkeTextKernSet, "VkgTextKernSet", "gff");
  VkiScriptCallInReg(VkeTextScaleSet, "VkgTextScaleSet", "gf");
  VkiScriptCallInReg(VkeTextPosSet, "VkgTextPosSet", "gii");
  VkiScriptCallInReg(VkeTextPosGet, "VkgTextPosGet", "g>p");
  VkiScriptCallInReg(VkeTextPosXGet, "VkgTextPosXGet", "g>i");
  VkiScriptCallInReg(VkeTextPosYGet, "VkgTextPosYGet", "g>i");
  VkiScriptCallInReg(VkeTextWidthMaxGet, "VkgTextWidthMaxGet", "g>i");
  VkiScriptCallInReg(VkeTextHeightMaxGet, "VkgTextHeightMaxGet", "g>i");
  VkiScriptCallInReg(VkeTextWordCntGet, "VkgTextWordCntGet", "g>I");
  VkiScriptCallInReg(VkeTextShow, "VkgTextShow", "g");
  VkiScriptCallInReg(VkeTextHide, "VkgTextHide", "g");
  VkiScriptCallInReg(VkeTextRender, "VkgTextRender", "g");
  VkiScriptCallInReg(VkeTextUpdate, "VkgTextUpdate", "g");
  VkiScriptCallInReg(VkeTextRsrcClean, "VkgTextRsrcClean", "g");
  VkiScriptCallInReg(VkeTextStrCstmSet, "VkgTextStrCstmSet", "gsI");
  VkiScriptCallInReg(VkeTextStrDictSet, "VkgTextStrDictSet", "ggI");
  VkiScriptCallInReg(VkeTextStrDuplicate, "VkgTextStrDuplicate", "gg?");
  VkiScriptCallInReg(VkeTextStrIndexGet, "VkgTextStrIndexGet", "g>I");
  VkiScriptCallInReg(VkeTextStrIndexSet, "VkgTextStrIndexSet", "gI");
}
