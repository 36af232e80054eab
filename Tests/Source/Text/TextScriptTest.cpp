// The 27 script globals of fonts, dictionaries and texts: each registers (its signature fits its
// C++ types) and the missing-member answers reach scripts.
#include <gtest/gtest.h>

#include <string>

#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Text/Text.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Registers the font, dictionary and text modules on top of the script fixture, then checks what
// scripts can see of them. One test looks up each global by name, the other runs a script chunk
// and reads its results from the stack by position. No member is loaded here, so the getters give
// their fallback answers.
class TextScriptTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    VkiFontModuleRegister();
    VkiDictModuleRegister();
    VkiTextModuleRegister();
  }
};

TEST_F(TextScriptTest, AllGlobalsRegister) {
  const char* names[] = {
      "VkgFontDefaultSizeGet", "VkgFontLanguageIdGet", "VkgDictWordCountGet", "VkgTextAreaSet",
      "VkgTextAreaWidthGet",   "VkgTextAreaHeightGet", "VkgTextColorSet",     "VkgTextOpacitySet",
      "VkgTextKernSet",        "VkgTextScaleSet",      "VkgTextPosSet",       "VkgTextPosGet",
      "VkgTextPosXGet",        "VkgTextPosYGet",       "VkgTextWidthMaxGet",  "VkgTextHeightMaxGet",
      "VkgTextWordCntGet",     "VkgTextShow",          "VkgTextHide",         "VkgTextRender",
      "VkgTextUpdate",         "VkgTextRsrcClean",     "VkgTextStrCstmSet",   "VkgTextStrDictSet",
      "VkgTextStrDuplicate",   "VkgTextStrIndexGet",   "VkgTextStrIndexSet"};
  // The count guards the list itself, so a name dropped from it fails the test instead of going
  // unchecked.
  EXPECT_EQ(sizeof names / sizeof names[0], 27u);
  for (const char* name : names) EXPECT_FALSE(GlobalIsNil(name)) << name;
}

TEST_F(TextScriptTest, MissingMembersAnswerTheirValues) {
  // Six calls return seven values because VkgTextPosGet, the last one, gives x and y separately.
  // The two font getters take no member id.
  ASSERT_EQ(Run("return VkgFontLanguageIdGet(), VkgFontDefaultSizeGet(), VkgDictWordCountGet(2047, 0),"
                " VkgTextStrIndexGet(2047), VkgTextWidthMaxGet(2047), VkgTextPosGet(2047)"),
            7);
  EXPECT_EQ(Number(1), -1.0f);
  EXPECT_EQ(Number(2), 0.0f);
  EXPECT_EQ(Number(3), -1.0f);
  // The missing index 0xFFFFFFFF reaches the script as a positive number, not as -1; both sides
  // are compared as floats, where it rounds to 4294967296.
  EXPECT_EQ(Number(4), 4294967295.0f);
  EXPECT_EQ(Number(5), 0.0f);
  EXPECT_EQ(Number(6), 0.0f);
  EXPECT_EQ(Number(7), 0.0f);
}

}  // namespace
