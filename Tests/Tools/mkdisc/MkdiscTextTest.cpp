// Fonts, dictionaries and texts that mkdisc writes load through the engine, and loading the
// second font switches every text to its language.
#include <gtest/gtest.h>

#include "Platform/RtFs/RtFsHost.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Text/Text.h"
#include "Source/World/World.h"

TEST(MkdiscText, ASecondFontSwitchesEveryTextsLanguage) {
  VkeShellModeSet(SHELL_MODE_RUN);
  VkeShellPlatformIdSet(4);
  RtFsHostRootSet(VK_MKDISC_TEXT_DISC);
  VkiWorldModuleBoot();
  VkiRenderStateModuleBoot();
  VkiMapModuleBoot();
  VkiFontModuleBoot();
  VkiDictModuleBoot();
  VkiTextModuleBoot();
  VkeWorldMbrLoad(0x202);
  VkeWorldMbrLoad(0x205);
  VkeWorldMbrLoad(0x206);
  ASSERT_EQ(VkeShellShutdownCheck(), 0);
  ASSERT_NE(VkiFontRasterGet(), nullptr);
  EXPECT_EQ(VkeMapSizeGet(0x201)->x, 128.0f);
  EXPECT_EQ(VkeTextWidthMaxGet(0x205), 66);  // "Hello world", advance 6
  EXPECT_EQ(VkeTextWordCntGet(0x205), 2u);
  EXPECT_EQ(VkeTextWidthMaxGet(0x206), 36);  // "Goodbye" is wider than its area: split after 6
  EXPECT_EQ(VkeTextHeightMaxGet(0x206), 20);
  EXPECT_EQ(VkeDictWordCountGet(0x204, 1), 1);
  VkeWorldMbrLoad(0x203);
  EXPECT_EQ(VkeFontLanguageIdGet(), 1);
  EXPECT_EQ(VkeTextWidthMaxGet(0x205), 60);  // "Hallo Welt"
  EXPECT_EQ(VkeTextWidthMaxGet(0x206), 36);  // "Auf" and "Wiedersehen" split over three lines
  EXPECT_EQ(VkeTextHeightMaxGet(0x206), 30);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x204), 2);
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  RtFsHostRootSet(nullptr);
}
