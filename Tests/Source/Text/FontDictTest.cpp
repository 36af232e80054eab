// Fonts and dictionaries from member files: the language a dictionary loads, the bytes it
// consumes, reloads when a font loads, the current-font rules, and files that are bad.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Base/Log.h"
#include "Source/Dict/DictLocal.h"
#include "Tests/Source/Text/TextTestMembers.h"

namespace {

constexpr uint32_t kFontA = 0x510, kFontB = 0x511, kDict = 0x520, kText = 0x530, kRtti = 0x540;

// The glyph numbers of a dictionary string, word after word.
std::string DictString(uint32_t dict, uint32_t index) {
  const VkiDictRec_* d = VkiDictGet(dict);
  if (d == nullptr || index >= d->stringCnt) return "<none>";
  std::string out;
  const VkiDictStringRec_& s = d->stringArr[index];
  for (uint32_t k = 0; k < s.wordIndexCnt; ++k) {
    const VkiDictWordRec_& w = d->wordArr[s.wordIndexArr[k]];
    for (uint16_t c = 0; c < w.charIndexCnt; ++c) out += char(w.charIndexArr[c] + 32);
  }
  return out;
}

class FontDictTest : public TextDiscTest {};

TEST_F(FontDictTest, TheFirstBlockInTheFontsLanguageIsReadAndTheOthersSkipped) {
  Put(kFontA, TestFontMember(TestFontIo(kFontA, 1)));
  VkeWorldMbrLoad(kFontA);
  ASSERT_NE(VkiFontCurrentGet(), nullptr);
  // A record after the dictionary's in the same stream loads only if the dictionary reported
  // exactly the bytes it consumed.
  MbrMember m = TestDictMember(kDict, {{0, {"zero"}}, {1, {"one here", "two"}}, {1, {"late"}}});
  MbrRttiRecord(m, kRtti, -1);
  MbrData bytes = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(kDict, bytes), bytes.size());
  EXPECT_TRUE(Loaded(kRtti));
  EXPECT_EQ(DictString(kDict, 0), "one here");
  EXPECT_EQ(DictString(kDict, 1), "two");
  EXPECT_EQ(VkeDictWordCountGet(kDict, 0), 2);
  EXPECT_EQ(VkeDictWordCountGet(kDict, 2), -1);  // past the strings
  EXPECT_EQ(VkeDictWordCountGet(0x7FF, 0), -1);  // not loaded
}

TEST_F(FontDictTest, WithoutAFontADictionaryHasNoStringsAndAFontLoadReloadsItKeepingItsCount) {
  Put(kDict, TestDictMember(kDict, {{0, {"hello world"}}, {1, {"hallo"}}}, {kRtti}));
  MbrMember rtti(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(rtti, kRtti, -1);
  Put(kRtti, rtti);
  MbrTextIo io;
  io.guid = kText;
  Put(kText, TestTextMember(io, kDict));
  VkeWorldMbrLoad(kText);  // loads the dictionary through the text's reference
  ASSERT_TRUE(Loaded(kDict));
  EXPECT_EQ(VkiDictGet(kDict)->stringCnt, 0u);
  VkeWorldMbrLoad(kDict);
  VkeWorldMbrLoad(kDict);
  ASSERT_EQ(VkeWorldMbrRefCountGet(kDict), 3);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kRtti), 1);
  Text(kText)->internalRec.updateFlags = 0;

  Put(kFontB, TestFontMember(TestFontIo(kFontB, 1)));
  VkeWorldMbrLoad(kFontB);
  EXPECT_EQ(DictString(kDict, 0), "hallo");
  EXPECT_EQ(VkeWorldMbrRefCountGet(kDict), 3);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kRtti), 1);  // the old list released once the new one held
  EXPECT_EQ(Text(kText)->internalRec.updateFlags, TEXT_UPDATE_REBUILD);
  EXPECT_EQ(VkeFontLanguageIdGet(), 1);

  // Back to language 0 through another font; unloading everything then frees what it held.
  Put(kFontA, TestFontMember(TestFontIo(kFontA, 0)));
  VkeWorldMbrLoad(kFontA);
  EXPECT_EQ(DictString(kDict, 0), "hello world");
  EXPECT_EQ(VkeWorldMbrRefCountGet(kDict), 3);
  VkeWorldMbrUnload(kText);
  VkeWorldMbrUnload(kDict);
  VkeWorldMbrUnload(kDict);
  EXPECT_FALSE(Loaded(kDict));
  EXPECT_FALSE(Loaded(kRtti));
}

// The font's reload of the dictionaries is a nested member load: a record after the font in the
// font's own file still resolves its references through the font file's list.
TEST_F(FontDictTest, ARecordAfterTheFontResolvesThroughTheFontFilesList) {
  Put(kDict, TestDictMember(kDict, {{0, {"a"}}}, {kRtti}));
  MbrMember rtti(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(rtti, kRtti, -1);
  Put(kRtti, rtti);
  VkeWorldMbrLoad(kDict);
  MbrMember font = TestFontMember(TestFontIo(kFontA, 0), {kAtlasMap, kDict});
  MbrTextIo io;
  io.guid = kText;
  io.stateId = 0;  // the atlas map, as a stand-in for a bundle: only the identifier is checked
  io.dictId = 1;
  MbrTextRecord(font, io);
  Put(kFontA, font);
  VkeWorldMbrLoad(kFontA);
  ASSERT_NE(Text(kText), nullptr);
  EXPECT_EQ(Text(kText)->guidState, kAtlasMap);
  EXPECT_NE(Text(kText)->propertyRec.flags & TEXT_FLAG_VISIBLE, 0u);
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

TEST_F(FontDictTest, TheLastFontLoadedIsCurrentAndUnloadingAnyFontLeavesNone) {
  MbrFontIo a = TestFontIo(kFontA, 3);
  a.styles.push_back({0, 0, 10.0f});  // style 1 is not for custom strings
  Put(kFontA, TestFontMember(a));
  Put(kFontB, TestFontMember(TestFontIo(kFontB, 4)));
  EXPECT_EQ(VkeFontLanguageIdGet(), -1);
  EXPECT_EQ(VkeFontDefaultSizeGet(), 0u);
  VkeWorldMbrLoad(kFontA);
  EXPECT_EQ(VkeFontLanguageIdGet(), 3);
  EXPECT_EQ(VkeFontDefaultSizeGet(), 12u);
  EXPECT_NE(VkiFontRasterGet(), nullptr);
  EXPECT_EQ(VkiFontRasterHandleGet(), VkeMapRasterGet(kAtlasMap));
  struct Case {
    uint32_t style;
    int32_t usable;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(VkiFontStyleScsStatGet(c.style), c.usable) << c.style;

  VkeWorldMbrLoad(kFontB);
  EXPECT_EQ(VkeFontLanguageIdGet(), 4);
  VkeWorldMbrUnload(kFontA);
  EXPECT_EQ(VkiFontCurrentGet(), nullptr);
  EXPECT_EQ(VkiFontRasterGet(), nullptr);
  EXPECT_EQ(VkiFontStyleScsStatGet(0), 0);
  EXPECT_TRUE(Loaded(kFontB));
}

std::string gLogged;
void LogCapture(VkLogChannel_, const char* text) {
  gLogged += text;
}

// Each bad record fails its load with 0 and names the member in the log; a failed font load also
// leaves no current font.
TEST_F(FontDictTest, BadRecordsFailTheirLoad) {
  auto fontShort = [] {
    MbrData b = TestFontMember(TestFontIo(kFontB, 0)).Bytes();
    b.pop_back();  // one byte short in the glyph array; the size field still says the full size
    return b;
  };
  auto fontCounted = [](int64_t styles, int64_t glyphs) {
    MbrFontIo io = TestFontIo(kFontB, 0);
    io.styleCntOverride = styles;
    io.glyphCntOverride = glyphs;
    return TestFontMember(io).Bytes();
  };
  auto dictWith = [](MbrDictLang lang) {
    MbrMember m(VKE_MODULE_ID_DICT);
    MbrDictRecord(m, kDict, -1, {lang});
    return m.Bytes();
  };
  auto dictTruncated = [] {  // the stream ends inside a block to skip; the size field says more
    MbrDictLang skipped;
    skipped.langId = 5;
    MbrDictLangString(skipped, "a string long enough to be cut", 0);
    MbrMember m(VKE_MODULE_ID_DICT);
    MbrDictRecord(m, kDict, -1, {skipped});
    MbrData b = m.Bytes();
    b.resize(b.size() - 10);
    return b;
  };
  MbrDictLang skipPast;  // a block to skip whose size runs past the file
  skipPast.langId = 7;
  skipPast.sizeOverride = 1000;
  struct Case {
    const char* what;
    MbrData bytes;
    const char* logged;
  } cases[] = {
      {"font one byte short", fontShort(), "font: member 0511"},
      {"font style count past the file", fontCounted(0x40000000, -1), "font: member 0511"},
      {"font glyph count past the file", fontCounted(-1, 0xFFFFFFFF), "font: member 0511"},
      {"font one glyph more than the file", fontCounted(-1, 97), "font: member 0511"},
      {"dictionary block skipped past the file", dictWith(skipPast), "dict: member 0520"},
      {"dictionary stream ending in a skipped block", dictTruncated(), "dict: member 0520"},
  };
  VkLogSink old = VkLogSinkSet(VK_LOG_ERROR, LogCapture);
  for (const Case& c : cases) {
    VkeShellModeSet(SHELL_MODE_RUN);  // each failure requests shutdown
    Put(kFontA, TestFontMember(TestFontIo(kFontA, 0)));
    VkeWorldMbrLoad(kFontA);
    ASSERT_NE(VkiFontCurrentGet(), nullptr) << c.what;
    gLogged.clear();
    EXPECT_EQ(MemberBytesLoad(0x5FF, c.bytes), 0u) << c.what;
    EXPECT_FALSE(Loaded(kFontB)) << c.what;
    EXPECT_FALSE(Loaded(kDict)) << c.what;
    EXPECT_NE(gLogged.find(c.logged), std::string::npos) << c.what << ": " << gLogged;
    if (std::string(c.what).rfind("font", 0) == 0) {
      EXPECT_EQ(VkiFontCurrentGet(), nullptr) << c.what;
    }
    VkeWorldMbrUnload(kFontA);
  }
  // A dictionary string of 2^31 indices in the wanted language: refused before allocating.
  VkeShellModeSet(SHELL_MODE_RUN);
  MbrMember m(VKE_MODULE_ID_DICT);
  MbrBytes& r = m.Record(VKE_MODULE_ID_DICT).U32(kDict).S32(-1).U32(1);
  r.U32(0xFFFFFFFF).U32(16).U32(1).U32(0).U32(0x80000000u).U16(1);
  EXPECT_EQ(MemberBytesLoad(0x5FF, m.Bytes()), 0u);
  EXPECT_FALSE(Loaded(kDict));
  VkLogSinkSet(VK_LOG_ERROR, old);
  VkeShellModeSet(SHELL_MODE_RUN);
}

// A font without glyphs loads; its characters are blanks of no width.
TEST_F(FontDictTest, AFontWithoutGlyphsLoads) {
  MbrFontIo io = TestFontIo(kFontA, 0);
  io.glyphs.clear();
  MbrData bytes = TestFontMember(io).Bytes();
  EXPECT_EQ(MemberBytesLoad(kFontA, bytes), bytes.size());
  ASSERT_NE(VkiFontCurrentGet(), nullptr);
  EXPECT_EQ(VkiFontCurrentGet()->glyphArr, nullptr);
  bool blank = false;
  const FontGlyphRec_* g =
      VkiFontGlyphGet(VkiFontCurrentGet(), &VkiFontCurrentGet()->styleArr[0], 33, &blank);
  EXPECT_TRUE(blank);
  EXPECT_EQ(g->advance, 0.0f);
}

}  // namespace

namespace {

constexpr uint32_t kDict2 = 0x521;
std::function<void(ScriptObservedCall_, uint32_t)> gHook;
void HookObserve(ScriptObservedCall_ call, uint32_t guid) {
  if (gHook) gHook(call, guid);
}

class FontDictHookTest : public TextDiscTest {
 protected:
  void SetUp() override {
    TextDiscTest::SetUp();
    Put(kFontA, TestFontMember(TestFontIo(kFontA, 1)));
    Put(kDict, TestDictMember(kDict, {{1, {"first"}}}));
    Put(kDict2, TestDictMember(kDict2, {{1, {"second"}}}));
    VkeWorldMbrLoad(kDict);
    VkeWorldMbrLoad(kDict2);
    ScriptObserverSet(HookObserve);
  }
  void TearDown() override {
    ScriptObserverSet(nullptr);
    gHook = nullptr;
    TextDiscTest::TearDown();
  }
};

// The newest dictionary reloads first; its load hook unloading the other one must not derail the
// walk over the dictionaries.
TEST_F(FontDictHookTest, AReloadsHookUnloadingAnotherDictionary) {
  gHook = [](ScriptObservedCall_ call, uint32_t guid) {
    if (call == SCRIPT_OBSERVED_LOAD_HOOK && guid == kDict2) VkeWorldMbrUnload(kDict);
  };
  VkeWorldMbrLoad(kFontA);
  EXPECT_FALSE(Loaded(kDict));
  EXPECT_EQ(DictString(kDict2, 0), "second");
}

// A font loaded from a dictionary's unload hook leaves that dictionary to its destruction.
TEST_F(FontDictHookTest, AFontLoadedWhileADictionaryIsBeingDestroyed) {
  gHook = [](ScriptObservedCall_ call, uint32_t guid) {
    if (call == SCRIPT_OBSERVED_UNLOAD_HOOK && guid == kDict) VkeWorldMbrLoad(kFontA);
  };
  VkeWorldMbrUnload(kDict);
  EXPECT_FALSE(Loaded(kDict));
  EXPECT_TRUE(Loaded(kFontA));
  EXPECT_EQ(DictString(kDict2, 0), "second");
  int listed = 0;  // the destroyed dictionary is on the list no more, in no copy
  for (TextCommonLinkNode_* n = mDictObjList.nodeHeadPtr; n != nullptr; n = n->nextPtr) ++listed;
  EXPECT_EQ(listed, 1);
}

}  // namespace
