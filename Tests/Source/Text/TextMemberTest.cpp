// Text members over the 2-D draw log: loading, building and drawing the vertices, the setters'
// marks, measuring, duplicating, and the limits that keep indices and strings bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwIm2D.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Source/Text/TextTestMembers.h"

namespace {

// Each test puts a font, a dictionary and three texts on a temporary disc, loads them, drives them
// through the public calls and then looks at the vertex buffers, the pending update marks and the
// draw log. Setters leave marks, an update or a draw works them off, and measuring leaves them
// standing. A build that cannot be done keeps its mark as well, so marks and vertices are checked
// together. Steps inside a test depend on their order, since later checks build on the state left
// by earlier ones.
constexpr uint32_t kFont = 0x510, kDict = 0x520, kText = 0x530, kText2 = 0x531, kBare = 0x532;

class TextMemberTest : public TextDiscTest {
 protected:
  // The dictionary is not loaded by its own id: kText and kText2 bring it in as entry 0 of their
  // reference lists. The log is cleared after loading, so the counts in each test start at zero.
  void SetUp() override {
    TextDiscTest::SetUp();
    Put(kFont, TestFontMember(TestFontIo(kFont, 0)));
    // String 0 has two words, string 1 is empty and string 2 is a single word of 20000 characters;
    // the tests pick them by these indices.
    Put(kDict, TestDictMember(kDict, {{0, {"hello world", "", std::string(20000, 'x')}}}));
    MbrTextIo io;
    io.guid = kText;
    io.x = 10;
    io.y = 20;
    io.scale = 1.5f;
    io.color = {1, 2, 3, 4};
    Put(kText, TestTextMember(io, kDict));
    io.guid = kText2;
    Put(kText2, TestTextMember(io, kDict));
    io.guid = kBare;
    Put(kBare, TestTextMember(io, 0));
    VkeWorldMbrLoad(kFont);
    for (uint32_t t : {kText, kText2, kBare}) VkeWorldMbrLoad(t);
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
    pass_.Begin();
  }
  void TearDown() override {
    pass_.End();
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    TextDiscTest::TearDown();
  }
  static const VkiTextGeometryRec_& Geo(uint32_t guid) { return TextGet(guid)->geometryRec; }
  static uint32_t Pending(uint32_t guid) { return TextGet(guid)->internalRec.updateFlags; }

  TestPass pass_{64, 48};
};

TEST_F(TextMemberTest, ATextWithoutADictionaryLoadsHiddenAndACustomStringShowsIt) {
  EXPECT_EQ(TextGet(kBare)->propertyRec.flags & TEXT_FLAG_VISIBLE, 0u);
  VkeTextRender(kBare);
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  VkeTextStrCstmSet(kBare, "ab", 0);
  EXPECT_EQ(VkeTextStrIndexGet(kBare), 0u);
  VkeTextRender(kBare);
  ASSERT_EQ(RwHostDrawLogCount(), 1);
  const RwDrawLogEntry* e = RwHostDrawLogGet(0);
  EXPECT_EQ(e->primType, rwPRIMTYPETRILIST);
  EXPECT_EQ(e->numVertices, 12);  // logged expanded: 6 indices per character
  EXPECT_EQ(e->raster, VkeMapRasterGet(kAtlasMap));
  const VkiTextGeometryRec_& g = Geo(kBare);
  ASSERT_EQ(g.vertCnt, 8);
  ASSERT_EQ(g.vertIndexCnt, 12);
  // A character is a quad of four vertices drawn as the triangles (0, 1, 2) and (0, 2, 3); the
  // second character repeats them with 4 added.
  const RwImVertexIndex pattern[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.vertIndexArr[i], pattern[i]) << i;
  // Corners floored: x 10 + 1.5 x 3 = 14.5 gives 14; the second character's pen is 10 + 15.
  const float x[8] = {10, 14, 14, 10, 25, 29, 29, 25}, y[8] = {20, 20, 27, 27, 20, 20, 27, 27};
  // The quad is 5 high before scaling, so its lower edge lies at 20 + 7.5 = 27.5, floored to 27.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(g.vertArr[i].x, x[i]) << i;
    EXPECT_EQ(g.vertArr[i].y, y[i]) << i;
    EXPECT_EQ(g.vertArr[i].z, RwIm2DGetNearScreenZ());
    EXPECT_EQ(g.vertArr[i].a, 4);
  }
  EXPECT_EQ(g.vertArr[4].u, 66.0f / 96.0f);  // 'b' is glyph number 98 - 32
}

TEST_F(TextMemberTest, SettersMarkOnlyChangesAndMovesShiftTheVerticesInPlace) {
  // This draw works off the rebuild left by loading, so the cases start from built vertices and no
  // marks.
  VkeTextRender(kText);
  ASSERT_EQ(Pending(kText), 0u);
  const RwIm2DVertex* before = Geo(kText).vertArr;
  // The values are copied because a move rewrites this same buffer.
  const std::vector<RwIm2DVertex> built(before, before + Geo(kText).vertCnt);
  struct Case {
    const char* what;
    void (*set)();
    uint32_t marks;
  } cases[] = {
      {"same position", [] { VkeTextPosSet(kText, 10, 20); }, 0},
      {"same colour",
       [] {
         RwRGBA c = {1, 2, 3, 4};
         VkeTextColorSet(kText, &c);
       },
       0},
      {"same opacity", [] { VkeTextOpacitySet(kText, 4); }, 0},
      {"same kern", [] { VkeTextKernSet(kText, 0, 0); }, 0},
      {"same scale", [] { VkeTextScaleSet(kText, 1.5f); }, 0},
      {"area off while off", [] { VkeTextAreaSet(kText, 0, 0, 0); }, 0},
      {"show", [] { VkeTextShow(kText); }, 0},
      {"position", [] { VkeTextPosSet(kText, 13, 18); }, TEXT_UPDATE_MOVE},
      {"opacity", [] { VkeTextOpacitySet(kText, 200); }, TEXT_UPDATE_OPACITY},
      {"colour",
       [] {
         RwRGBA c = {9, 8, 7, 200};
         VkeTextColorSet(kText, &c);
       },
       TEXT_UPDATE_OPACITY | TEXT_UPDATE_COLOR},
      {"kern", [] { VkeTextKernSet(kText, 1, 0); }, TEXT_UPDATE_REBUILD},
      {"scale", [] { VkeTextScaleSet(kText, 2); }, TEXT_UPDATE_REBUILD},
      {"area", [] { VkeTextAreaSet(kText, 100, 50, 0x11); }, TEXT_UPDATE_REBUILD},
      {"same area, other flags", [] { VkeTextAreaSet(kText, 100, 50, 0x02); }, 0},
      {"area off", [] { VkeTextAreaSet(kText, 0, -1, 0); }, TEXT_UPDATE_REBUILD},
  };
  // The cases share one text and run in order. "same area, other flags" counts as unchanged only
  // because the case before it set 100 by 50, and the colour case marks opacity even though the
  // opacity case has already set its alpha of 200.
  for (const Case& c : cases) {
    // Marks add up until an update, so without this the rebuild left by the area case would show
    // up again under "same area, other flags".
    TextGet(kText)->internalRec.updateFlags = 0;
    c.set();
    EXPECT_EQ(Pending(kText), c.marks) << c.what;
    if (std::string(c.what) == "position") {
      VkeTextUpdate(kText);
      EXPECT_EQ(Geo(kText).vertArr, before);  // no rebuild
      for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(before[i].x, built[i].x + 3) << i;
        EXPECT_EQ(before[i].y, built[i].y - 2) << i;
      }
    }
    if (std::string(c.what) == "opacity") {
      TextGet(kText)->geometryRec.vertArr[5].r = 99;  // rewritten from the stored colour
      VkeTextUpdate(kText);
      EXPECT_EQ(Geo(kText).vertArr[5].r, 1);
      EXPECT_EQ(Geo(kText).vertArr[5].a, 200);
    }
  }
  // The area is off but its size and flags stay, and the getters report the size.
  EXPECT_EQ(TextGet(kText)->propertyRec.flags & TEXT_FLAG_AREA, 0u);
  // 0x11 is still there because the call with 0x02 met an unchanged size and did not store its
  // flags, and switching the area off clears TEXT_FLAG_AREA without touching the layout bits.
  EXPECT_EQ(TextGet(kText)->propertyRec.flags & TEXT_LAYOUT_BITS, 0x11u);
  EXPECT_EQ(VkeTextAreaWidthGet(kText), 100);
  EXPECT_EQ(VkeTextAreaHeightGet(kText), 50);
  EXPECT_EQ(VkeTextPosGet(kText)->x, 13.0f);
  EXPECT_EQ(VkeTextPosYGet(kText), 18);
}

TEST_F(TextMemberTest, MeasuringBuildsNoVerticesAndALaterDrawStillBuilds) {
  ASSERT_EQ(Pending(kText), TEXT_UPDATE_REBUILD);
  EXPECT_EQ(VkeTextWidthMaxGet(kText), 165);  // "hello world": 11 x 15
  // One line of height 18 at scale 1.5 measures 27.
  EXPECT_EQ(VkeTextHeightMaxGet(kText), 27);
  EXPECT_EQ(VkeTextWordCntGet(kText), 2u);
  EXPECT_EQ(Geo(kText).vertArr, nullptr);
  EXPECT_EQ(Pending(kText), TEXT_UPDATE_REBUILD);
  VkeTextRender(kText);
  // Eleven characters at four vertices each: the space between the words gets a quad too.
  EXPECT_EQ(Geo(kText).vertCnt, 44);
  EXPECT_EQ(Pending(kText), 0u);
  // Missing members answer the documented values.
  EXPECT_EQ(VkeTextWidthMaxGet(0x7FF), 0);
  EXPECT_EQ(VkeTextStrIndexGet(0x7FF), 0xFFFFFFFFu);
  EXPECT_EQ(VkeTextPosGet(0x7FF)->x, 0.0f);
}

TEST_F(TextMemberTest, NoFontOrNoWordsKeepTheOldVerticesAndTheWorkPending) {
  VkeTextRender(kText);
  ASSERT_EQ(Geo(kText).vertCnt, 44);
  VkeTextStrIndexSet(kText, 1);  // the empty string of the dictionary: no words
  VkeTextRender(kText);
  EXPECT_EQ(Geo(kText).vertCnt, 44);
  EXPECT_EQ(Pending(kText), TEXT_UPDATE_REBUILD);
  EXPECT_EQ(RwHostDrawLogCount(), 2);  // the old vertices are drawn again
  VkeTextStrIndexSet(kText, 9);        // past the strings
  VkeTextRender(kText);
  EXPECT_EQ(Pending(kText), TEXT_UPDATE_REBUILD);
  VkeWorldMbrUnload(kFont);
  RwHostDrawLogClear();
  // String 0 is valid again, so the missing font alone holds back this build. Nothing is logged
  // now, whereas with the font loaded the old vertices were still drawn.
  VkeTextStrIndexSet(kText, 0);
  VkeTextRender(kText);
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  EXPECT_EQ(Pending(kText), TEXT_UPDATE_REBUILD);
  VkeTextStrCstmSet(kText, "no font", 0);  // custom strings need a font's style
  EXPECT_EQ(TextGet(kText)->propertyRec.customTextPtr, nullptr);
}

TEST_F(TextMemberTest, DuplicateCopiesStringAndAreaAndOntoItselfDoesNothing) {
  VkeTextStrCstmSet(kText, "copy me", 0);
  VkeTextAreaSet(kText, 90, 40, TEXT_ALIGN_RIGHT);
  VkeTextStrDuplicate(kText2, kText, 1);
  ASSERT_NE(TextGet(kText2)->propertyRec.customTextPtr, nullptr);
  EXPECT_STREQ(TextGet(kText2)->propertyRec.customTextPtr, "copy me");
  // The pointers differ because each text holds a buffer of its own, so changing one string cannot
  // reach the other.
  EXPECT_NE(TextGet(kText2)->propertyRec.customTextPtr, TextGet(kText)->propertyRec.customTextPtr);
  EXPECT_EQ(TextDictGuidGet(TextGet(kText2)), 0u);
  EXPECT_EQ(VkeTextAreaWidthGet(kText2), 90);
  EXPECT_EQ(TextGet(kText2)->propertyRec.flags & (TEXT_FLAG_AREA | TEXT_LAYOUT_BITS),
            TEXT_FLAG_AREA | TEXT_ALIGN_RIGHT);
  // Copying a text onto itself has to leave the string intact; releasing the target's string
  // before reading the source would lose it.
  VkeTextStrDuplicate(kText, kText, 1);
  EXPECT_STREQ(TextGet(kText)->propertyRec.customTextPtr, "copy me");

  // A dictionary string copies as the dictionary and its index; the area only with the flag.
  // A text loaded without a dictionary slot cannot take one.
  VkeTextStrDictSet(kBare, kDict, 0);
  EXPECT_EQ(TextDictGuidGet(TextGet(kBare)), 0u);
  VkeTextStrDictSet(kText, kDict, 0);
  VkeTextAreaSet(kText, 30, 40, 0);
  VkeTextStrDuplicate(kText2, kText, 0);
  EXPECT_EQ(TextGet(kText2)->propertyRec.customTextPtr, nullptr);
  EXPECT_EQ(TextDictGuidGet(TextGet(kText2)), kDict);
  // kText is 30 wide by now, but the last argument is 0, so kText2 keeps the 90 from the first
  // copy.
  EXPECT_EQ(VkeTextAreaWidthGet(kText2), 90);
  VkeTextRender(kText2);
  EXPECT_EQ(VkeTextWordCntGet(kText2), 2u);
}

TEST_F(TextMemberTest, LongStringsAreBounded) {
  VkeTextStrIndexSet(kText, 2);  // one word of 20000 characters
  VkeTextRender(kText);
  // The build stops at 16383 characters, which makes 65532 vertices with 65531 as the highest
  // index, still within 16 bits. All 20000 characters would need 80000 vertices, and their indices
  // would wrap.
  EXPECT_EQ(Geo(kText).vertCnt, 4 * 16383);
  EXPECT_EQ(Geo(kText).vertIndexArr[6 * 16383 - 1], 4 * 16383 - 1);
  std::string custom(70000, 'y');
  VkeTextStrCstmSet(kBare, custom.c_str(), 0);
  // A custom string is cut on storing: 65536 of the 70000 characters stay.
  EXPECT_EQ(std::string(TextGet(kBare)->propertyRec.customTextPtr).size(), 65536u);
  VkeTextRsrcClean(kBare);
  EXPECT_EQ(Geo(kBare).vertArr, nullptr);
  // With the vertices gone, the pending rebuild is what makes the next draw start again from the
  // string.
  EXPECT_EQ(Pending(kBare), TEXT_UPDATE_REBUILD);
}

}  // namespace
