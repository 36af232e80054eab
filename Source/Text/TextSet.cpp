// The text setters: each compares first and marks only the work a change needs.
#include <cstdlib>
#include <cstring>

#include "Source/Text/TextLocal.h"
#include "Source/World/World.h"

namespace {

void TextCustomFree(VkiTextRec_* text) {
  std::free(text->propertyRec.customTextPtr);
  text->propertyRec.customTextPtr = nullptr;
}

// A copy of at most 65536 characters plus a terminator; null when it cannot be had.
char* TextCustomCopy(const char* string) {
  size_t n = strnlen(string, TEXT_CUSTOM_CHARS_MAX);
  auto* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, string, n);
  copy[n] = 0;
  return copy;
}

// Releasing or taking a dictionary may run scripts that unload this text, so the slot changes
// last, after everything else the setter stores.
void TextDictSlotSet(VkiTextRec_* text, uint32_t guidDict) {
  VkiWorldMbrRefGuidSet(&text->objHdrRec, text->propertyRec.guidDictId, guidDict);
}

}  // namespace

// (<= 0, <= 0) turns the area off and keeps the size; the same size again ignores new flags.
void TextAreaSet(VkiTextRec_* text, int32_t width, int32_t height, uint32_t flags) {
  VkiTextPropertyRecRec_& p = text->propertyRec;
  if (width <= 0 && height <= 0) {
    if ((p.flags & TEXT_FLAG_AREA) != 0) {
      p.flags &= ~TEXT_FLAG_AREA;
      text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
    }
    return;
  }
  if ((p.flags & TEXT_FLAG_AREA) != 0 && width == p.width && height == p.height) return;
  p.width = width;
  p.height = height;
  p.flags = (p.flags & ~TEXT_LAYOUT_BITS) | flags | TEXT_FLAG_AREA;
  text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
}

void TextKernSet(VkiTextRec_* text, float kernX, float kernY) {
  RwV2d& kern = text->propertyRec.kern;
  if (kern.x == kernX && kern.y == kernY) return;
  kern = {kernX, kernY};
  text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
}

void TextScaleSet(VkiTextRec_* text, float scale) {
  if (text->propertyRec.scale == scale) return;
  text->propertyRec.scale = scale;
  text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
}

void TextShow(VkiTextRec_* text) {
  text->propertyRec.flags |= TEXT_FLAG_VISIBLE;
}

void TextHide(VkiTextRec_* text) {
  text->propertyRec.flags &= ~TEXT_FLAG_VISIBLE;
}

void TextStrCstmSet(VkiTextRec_* text, const char* string, uint32_t styleIndex) {
  if (string == nullptr || VkiFontStyleScsStatGet(styleIndex) == 0) return;
  char* copy = TextCustomCopy(string);
  if (copy == nullptr) return;
  TextCustomFree(text);
  text->propertyRec.customTextPtr = copy;
  text->propertyRec.stringIndex = styleIndex;
  text->propertyRec.flags |= TEXT_FLAG_VISIBLE;
  text->internalRec.updateFlags = TEXT_UPDATE_REBUILD;
  TextDictSlotSet(text, 0);
}

void TextStrDictSet(VkiTextRec_* text, uint32_t guidDict, uint32_t stringIndex) {
  TextCustomFree(text);
  text->propertyRec.stringIndex = stringIndex;
  text->propertyRec.flags |= TEXT_FLAG_VISIBLE;
  text->internalRec.updateFlags = TEXT_UPDATE_REBUILD;
  TextDictSlotSet(text, guidDict);
}

// Everything taken from the source is copied before the destination lets go of its dictionary,
// which may run scripts that unload either text. Onto itself it does nothing: clearing first
// would lose (or free) the very string to copy.
void TextStrDuplicate(VkiTextRec_* destTextPtr, VkiTextRec_* srcTextPtr, bool dupArea) {
  if (destTextPtr == srcTextPtr) return;
  const VkiTextPropertyRecRec_& s = srcTextPtr->propertyRec;
  char* custom = s.customTextPtr != nullptr ? TextCustomCopy(s.customTextPtr) : nullptr;
  if (s.customTextPtr != nullptr && custom == nullptr) return;
  const uint32_t srcDict = TextDictGuidGet(srcTextPtr), stringIndex = s.stringIndex;
  const int32_t width = s.width, height = s.height;
  const uint32_t layout = s.flags & TEXT_LAYOUT_BITS;
  const uint32_t dest = destTextPtr->objHdrRec.guidObj;
  TextCustomFree(destTextPtr);
  TextDictSlotSet(destTextPtr, 0);
  if (VkiTextRec_* d = TextGet(dest); d != nullptr) {
    if (custom != nullptr)
      TextStrCstmSet(d, custom, stringIndex);
    else
      TextStrDictSet(d, srcDict, stringIndex);
  }
  std::free(custom);
  if (VkiTextRec_* d = TextGet(dest); d != nullptr && dupArea) TextAreaSet(d, width, height, layout);
}

void TextRsrcClean(VkiTextRec_* text) {
  TextGeometryFree(text);
  text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
}
