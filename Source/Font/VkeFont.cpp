// The font module's script globals.
#include "Source/Font/Font.h"
#include "Source/Script/ScriptCallIn.h"

// Gives scripts the current font's default size and language, looked up anew on each call; without
// a current font they get 0 and -1.
uint32_t VkeFontDefaultSizeGet() {
  const VkiFontObj_* font = VkiFontCurrentGet();
  return font != nullptr ? font->glyphSize : 0;
}

int32_t VkeFontLanguageIdGet() {
  const VkiFontObj_* font = VkiFontCurrentGet();
  return font != nullptr ? static_cast<int32_t>(font->langId) : -1;
}

void VkiFontModuleRegister() {
  VkiScriptCallInReg(VkeFontDefaultSizeGet, "VkgFontDefaultSizeGet", ">I");
  VkiScriptCallInReg(VkeFontLanguageIdGet, "VkgFontLanguageIdGet", ">i");
}
