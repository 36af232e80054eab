// Drawing over the draw log: the skins each control type draws (rectangles and priorities), where
// their texts go, the list's rows, cells and lines, the scroll-bar thumb, and the render order.
#include "Tests/Source/Ui/UiTestFixture.h"

namespace {

using namespace uitest;

class UiDrawTest : public UiFixture {};

// Compares in drawing order, so a right set of skins in the wrong order fails. The size check ends
// only this function, keeping the loop inside both vectors; the calling test goes on.
void ExpectSkins(const std::vector<SkinDrawn>& got, const std::vector<SkinDrawn>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].skin, want[i].skin) << what << " #" << i;
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " #" << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << what << " #" << i;
    EXPECT_FLOAT_EQ(got[i].w, want[i].w) << what << " #" << i;
    EXPECT_FLOAT_EQ(got[i].h, want[i].h) << what << " #" << i;
  }
}

// The y expected of a text whose line starts at top: half a pixel and a tenth of the text's height
// higher, then truncated. With top 30 and height 10 that is 28.5, so 28.
int32_t PlaceY(uint32_t text, float top) {
  return int32_t(top - (0.5f + 0.1f * float(VkeTextHeightMaxGet(text))));
}

TEST_F(UiDrawTest, ALabelSizedToItsText) {
  struct Case {
    uint32_t alignment;
    float skinLeft;
  } cases[] = {{0, 20}, {TEXT_ALIGN_CENTRE_Y, 20}, {TEXT_ALIGN_RIGHT, 20 + 200 - 54}};
  // The text is 50 wide, so with a pad of 4 on both sides the skin is 58. Aligned right, it starts
  // at 220 - 54 = 166, one pad and the text's width before the control's right edge.
  StrSet(0, "Hello");
  for (const Case& c : cases) {
    MbrUiCtrl l = Make(4, 1, {20, 30, 200, 20});
    l.Set("skinId", SkinRef(1));
    l.Set("textId", TextRef(0));
    l.Set("pad", 4);
    l.Set("dynWidth", 1);
    l.Set("alignment", c.alignment);
    ASSERT_NE(FormLoad(FormIo({l})), 0u);
    std::vector<SkinDrawn> s = Render();
    ASSERT_EQ(VkeTextWidthMaxGet(kText0), 50);
    ExpectSkins(s, {{1, c.skinLeft, 30, 58, 20}}, "label");
    // The text's position is the same in all three cases, left edge plus pad. The alignment works
    // inside its area, which keeps the control's full width of 200.
    EXPECT_EQ(VkeTextPosXGet(kText0), 24);
    EXPECT_EQ(VkeTextPosYGet(kText0), PlaceY(kText0, 30));
    EXPECT_EQ(VkeTextAreaWidthGet(kText0), 200);
    EXPECT_EQ(VkeTextAreaHeightGet(kText0), 20);
    // Each case loads a form under the same guid, so the previous one has to go first.
    VkiWorldMbrUnload(kForm);
  }
  // Without dynWidth the skin covers the control; without a text the skin still draws.
  MbrUiCtrl l = Make(4, 1, {20, 30, 200, 20});
  l.Set("skinId", SkinRef(1));
  ASSERT_NE(FormLoad(FormIo({l})), 0u);
  ExpectSkins(Render(), {{1, 20, 30, 200, 20}}, "plain label");
}

// Tab 0 has the focus after loading, so a case with tab 1 is an unfocused button. The priority is
// down while the timer runs, then active if focused, then base; a skin that does not resolve falls
// through to the next.
TEST_F(UiDrawTest, ButtonSkinPriorities) {
  struct Case {
    const char* what;
    int32_t timer, tab;
    int32_t down, active;  // reference indices
    int32_t skin;
  } cases[] = {
      {"pressed and focused: down", 5, 0, SkinRef(3), SkinRef(2), 3},
      {"pressed, not focused: down", 5, 1, SkinRef(3), SkinRef(2), 3},
      {"focused: active", 0, 0, SkinRef(3), SkinRef(2), 2},
      {"neither: base", 0, 1, SkinRef(3), SkinRef(2), 1},
      {"down unresolved: active", 5, 0, kRefMissing, SkinRef(2), 2},
      {"down and active unresolved: base", 5, 0, kRefMissing, kRefEmpty, 1},
      {"timer at 0 is not pressed", 0, 1, SkinRef(3), SkinRef(2), 1},
  };
  for (const Case& c : cases) {
    MbrUiCtrl b = Make(2, 1, {10, 10, 80, 20}, c.tab);
    b.Set("skinId", SkinRef(1));
    b.Set("activeSkinId", c.active);
    b.Set("downSkinId", c.down);
    // Set in every case and expected in none, so a draw that took the hover skin would fail.
    b.Set("hoverSkinId", SkinRef(4));
    ASSERT_NE(FormLoad(FormIo({b})), 0u);
    // Written straight into the loaded control, which puts the button in its pressed state without
    // going through input.
    Ctrl<UiButton_>(0)->timer = c.timer;
    ExpectSkins(Render(), {{c.skin, 10, 10, 80, 20}}, c.what);
    VkiWorldMbrUnload(kForm);
  }
}

TEST_F(UiDrawTest, AButtonSizedToItsTextAndWhereTheTextGoes) {
  StrSet(1, "Hello");
  MbrUiCtrl b = Make(2, 1, {100, 40, 120, 24}, 1);
  b.Set("skinId", SkinRef(1));
  b.Set("textId", TextRef(1));
  b.Set("pad", 3);
  b.Set("dynWidth", 1);
  b.Set("alignment", TEXT_ALIGN_RIGHT);
  b.Set("textOffsetX", 2);
  b.Set("textOffsetY", -6);
  ASSERT_NE(FormLoad(FormIo({b})), 0u);
  // The width is 50 + 2 * 3 = 56. The left edge is the control's right edge, 220, less the text's
  // 50 with no pad taken off, unlike the label's. The text offsets do not move the skin
  // vertically.
  ExpectSkins(Render(), {{1, 100 + 120 - 50, 40, 56, 24}}, "button");
  // Here the pad and the x offset add up: 100 + 3 + 2. The y offset of -6 lifts the line from 40
  // to 34 before the usual placement.
  EXPECT_EQ(VkeTextPosXGet(kText0 + 1), 105);
  EXPECT_EQ(VkeTextPosYGet(kText0 + 1), PlaceY(kText0 + 1, 34));
}

// The thumb travels the height less two buttons and itself: 200 - 40 - 30 = 130. Positions run
// from 0 to max - 1, so with max 5, position 2 gives 2 / 4 * 130 = 65. With max 1 that divisor
// would be 0, hence the two cases that pin its ends.
TEST_F(UiDrawTest, ScrollBarTrackButtonsAndThumb) {
  struct Case {
    const char* what;
    int32_t max, curPos, tab;
    float thumbY;  // -1: no thumb
    int32_t thumbSkin;
  } cases[] = {
      {"max 5 at 4: the bottom of the travel", 5, 4, 0, 50 + 20 + 130, 8},
      {"max 5 at 0: the top", 5, 0, 0, 50 + 20, 8},
      {"max 5 at 2, not focused", 5, 2, 1, 50 + 20 + 65, 7},
      {"max 1 at 1: the travel", 1, 1, 0, 50 + 20 + 130, 8},
      {"max 1 at 0", 1, 0, 0, 50 + 20, 8},
      {"max 0: no thumb", 0, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    MbrUiCtrl s = Make(9, 1, {100, 50, 20, 200}, c.tab);
    s.Set("skinId", SkinRef(0));
    s.Set("prevSkinId", SkinRef(5));
    s.Set("prevDownSkinId", SkinRef(9));
    s.Set("nextSkinId", SkinRef(6));
    s.Set("thumbSkinId", SkinRef(7));
    s.Set("thumbActiveSkinId", SkinRef(8));
    s.Set("thumbDownSkinId", SkinRef(10));
    s.Set("max", c.max);
    s.Set("curPos", c.curPos);
    s.Set("buttonSize", 20);
    s.Set("barSize", 8);
    s.Set("thumbWidth", 10);
    s.Set("thumbHeight", 30);
    s.Set("orientation", 1);  // still vertical
    ASSERT_NE(FormLoad(FormIo({s})), 0u);
    // The order is track, previous, next, thumb. The narrower parts are centred in the width of
    // 20: the track at 100 + (20 - 8) / 2 = 106, the thumb at 105. The track fills the 160 between
    // the buttons.
    std::vector<SkinDrawn> want = {{0, 106, 70, 8, 160}, {5, 100, 50, 20, 20}, {6, 100, 230, 20, 20}};
    if (c.thumbY >= 0) want.push_back({c.thumbSkin, 105, c.thumbY, 10, 30});
    ExpectSkins(Render(), want, c.what);
    VkiWorldMbrUnload(kForm);
  }
  // Scrolling up shows the previous button's down skin while its timer runs.
  MbrUiCtrl s = Make(9, 1, {100, 50, 20, 200});
  s.Set("prevSkinId", SkinRef(5));
  s.Set("prevDownSkinId", SkinRef(9));
  s.Set("max", 3);
  s.Set("curPos", 2);
  ASSERT_NE(FormLoad(FormIo({s})), 0u);
  // No track skin is set on this bar, so the first skin drawn is the previous button's.
  VkeUiScrollBarCtrlScrollUp(kForm, 0);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 0), 1);
  EXPECT_EQ(Render()[0].skin, 9);
}

TEST_F(UiDrawTest, ListRowsAlternateAndLinesCloseTheColumns) {
  MbrUiCtrl l = Make(6, 1, {10, 10, 300, 100});
  l.Set("columnCount", 2);
  l.Set("rowCount", 3);
  l.Set("colHeight", 20);
  l.Set("rowHeight", 20);
  l.Set("hasColHorLines", 1);
  l.Set("rowSkinId", SkinRef(1));
  l.Set("rowSkinAltId", SkinRef(2));
  l.Set("lineSkinId", SkinRef(3));
  // The list's own skin is missing from the expected draws: it serves as the selection highlight,
  // and no column here has that turned on.
  l.Set("skinId", SkinRef(4));
  ASSERT_NE(FormLoad(FormIo({l})), 0u);
  VkeUiListCtrlColWidthSet(kForm, 0, 0, 100);
  VkeUiListCtrlColWidthSet(kForm, 0, 1, 150);
  VkeUiListCtrlColClipVLineSet(kForm, 0, 1, true);
  // The header takes y 10 to 30 and the rows 30 to 90, which leaves 20 for the filler row. Column
  // 1 clips its line, so it starts under the header at 30. The closing line stands on the last
  // pixel of the columns, 10 + 100 + 150 - 1 = 259, and the bottom line on 109.
  ExpectSkins(Render(),
              {{3, 10, 10, 300, 1},
               {3, 10, 30, 300, 1},
               {1, 10, 30, 300, 20},
               {2, 10, 50, 300, 20},
               {1, 10, 70, 300, 20},
               {2, 10, 90, 300, 20},  // below the rows: as row 3 would be
               {3, 10, 10, 1, 100},
               {3, 110, 30, 1, 80},
               {3, 259, 10, 1, 80},  // closing: the last column line's height
               {3, 10, 109, 300, 1}},
              "list");
  // Every column hiding its line: the closing line takes the height below the rows; a scroll
  // position of 1 swaps the alternation.
  VkeUiListCtrlColHideVLineSet(kForm, 0, 0, true);
  VkeUiListCtrlColHideVLineSet(kForm, 0, 1, true);
  Ctrl<UiList_>(0)->curScrollPos = 1;
  std::vector<SkinDrawn> s = Render();
  // Two column lines fewer leave eight: two horizontal lines, four rows at 2 to 5, the closing
  // line at 6 and the bottom line at 7. Scrolled by 1, the first row shown counts as row 1 and
  // takes the alternate skin.
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[2].skin, 2);
  EXPECT_EQ(s[3].skin, 1);
  EXPECT_EQ(s[5].skin, 1);
  ExpectSkins({s[6]}, {{3, 259, 10, 1, 20}}, "closing line");
}

// No row or line skins are set, so the only skins drawn are the header's map and the highlight,
// which lets the test check both exactly.
TEST_F(UiDrawTest, ListCellsHeaderAndHighlight) {
  MbrUiCtrl l = Make(6, 1, {10, 10, 300, 100});
  l.Set("columnCount", 2);
  l.Set("rowCount", 2);
  l.Set("colHeight", 20);
  l.Set("rowHeight", 30);
  l.Set("skinId", SkinRef(4));
  ASSERT_NE(FormLoad(FormIo({l})), 0u);
  VkeUiListCtrlColWidthSet(kForm, 0, 0, 100);
  VkeUiListCtrlColWidthSet(kForm, 0, 1, 150);
  VkeUiListCtrlColTextSet(kForm, 0, 1, kText0 + 2);  // header of column 1
  VkeUiListCtrlColMapSet(kForm, 0, 1, kSkin0 + 6);
  VkeUiListCtrlColPaddingSet(kForm, 0, 1, 9);  // not used for the header
  StrSet(2, "Name");
  StrSet(3, "Cell");
  VkeUiListCtrlItemSet(kForm, 0, 1, 0, kText0 + 3);
  VkeUiListCtrlColHasHighlightSet(kForm, 0, 0, true);
  VkeUiListCtrlColPaddingSet(kForm, 0, 0, 2);
  VkeUiListCtrlColOffsetSet(kForm, 0, 0, 5, 1);
  VkeUiListCtrlCurSelSet(kForm, 0, 1);
  EXPECT_EQ(VkeUiListCtrlItemGet(kForm, 0, 1, 0), kText0 + 3);
  std::vector<SkinDrawn> s = Render();
  const float th = float(VkeTextHeightMaxGet(kText0 + 3));
  // The highlight starts at the column's x plus its offset, 10 + 5, and is as wide as the text
  // plus two paddings, 44. It is centred in row 1, which begins at 10 + 20 + 30 = 60, without the
  // y offset of 1 that the text gets.
  ExpectSkins(s,
              {{6, 110 + (150 - 40) * 0.5f, 15, 40, 10},  // centred: the header is aligned 5
               {4, 15, 60 + (30 - th) * 0.5f, 2 * 2 + 40, th}},
              "header and highlight");
  EXPECT_FLOAT_EQ(s[0].y, 10 + (20 - s[0].h) * 0.5f);
  EXPECT_EQ(VkeTextPosXGet(kText0 + 2), 110);
  EXPECT_EQ(VkeTextPosXGet(kText0 + 3), 10 + 2 + 5);
  EXPECT_EQ(VkeTextPosYGet(kText0 + 3), 60 + 1);
  // The area keeps the whole column width; padding and offset move the text but do not narrow it.
  EXPECT_EQ(VkeTextAreaWidthGet(kText0 + 3), 100);
  // Another row selected: no highlight.
  VkeUiListCtrlCurSelSet(kForm, 0, 0);
  EXPECT_EQ(Render().size(), 1u);
}

TEST_F(UiDrawTest, SpinArrowsOptionAndCaption) {
  StrSet(4, "Speed");
  StrSet(5, "Fast");
  MbrUiCtrl s = Make(8, 1, {200, 100, 160, 20});
  s.Set("optionCount", 2);
  s.Set("leftWidth", 12);
  s.Set("rightWidth", 14);
  s.Set("skinId", SkinRef(1));
  s.Set("leftSkinId", SkinRef(2));
  s.Set("leftActiveSkinId", SkinRef(3));
  s.Set("leftDownSkinId", SkinRef(4));
  s.Set("rightSkinId", SkinRef(5));
  s.Set("rightActiveSkinId", SkinRef(6));
  s.Set("rightDownSkinId", SkinRef(7));
  s.Set("textId", TextRef(4));
  s.Set("textOffsetX", -80);
  ASSERT_NE(FormLoad(FormIo({s})), 0u);
  // The selection set next refers to this option index, and option 0 stays without a text.
  VkeUiSpinCtrlOptionSet(kForm, 0, 1, kText0 + 5);
  VkeUiSpinCtrlCurSelSet(kForm, 0, 1);
  VkeUiSpinCtrlCurSelSet(kForm, 0, 2);  // past the options: ignored
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 0), 1);
  // A nonzero state shows the right arrow as pressed, which wins over its active skin, while the
  // left arrow shows the active one.
  Ctrl<UiSpin_>(0)->curRightState = 10;
  // The right arrow ends at the control's edge: 200 + 160 - 14 = 346. The caption's skin starts at
  // 200 - 80 = 120 and leaves 10 on each side of the 50 wide text, so the caption itself is at
  // 130.
  ExpectSkins(Render(), {{3, 200, 100, 12, 20}, {7, 346, 100, 14, 20}, {1, 120, 100, 20 + 50, 20}},
              "focused");
  EXPECT_EQ(VkeTextPosXGet(kText0 + 5), 200);
  EXPECT_EQ(VkeTextAreaWidthGet(kText0 + 5), 160);
  EXPECT_EQ(VkeTextPosXGet(kText0 + 4), 130);
  EXPECT_EQ(VkeTextAreaWidthGet(kText0 + 4), 80);
  // The spin is on tab 0, so moving the current tab to 1 takes its focus away.
  VkeUiCurTabSet(kForm, 1);
  Ctrl<UiSpin_>(0)->curRightState = 0;
  ExpectSkins(Render(), {{2, 200, 100, 12, 20}, {5, 346, 100, 14, 20}}, "not focused: no caption skin");
}

TEST_F(UiDrawTest, RenderOrderVisibilityAndTextureAddressing) {
  MbrUiCtrl a = Make(1, 1, {0, 0, 10, 10}), b = Make(1, 2, {20, 0, 10, 10}), c = Make(1, 3, {40, 0, 10, 10});
  a.Set("skinId", SkinRef(1));
  b.Set("skinId", SkinRef(2));
  c.Set("skinId", SkinRef(3));
  c.Set("visible", 0);
  MbrUiIo io = FormIo({a, b, c});
  // The list holds control indices in drawing order: b, then the hidden c, then a. Only the order
  // of the two visible ones shows in the result.
  io.renderList = {1, 2, 0};
  ASSERT_NE(FormLoad(io), 0u);
  ExpectSkins(Render(), {{2, 20, 0, 10, 10}, {1, 0, 0, 10, 10}}, "render list");
  VkeUiCtrlVisibleSet(kForm, 2, true);
  VkeUiCtrlPosXSet(kForm, 2, 60);
  EXPECT_EQ(VkeUiCtrlPosXGet(kForm, 2), 60.0f);
  EXPECT_EQ(Render().size(), 3u);
  // Wrap is left set for what the pass draws next: the state cache cannot say what was there.
  VkeUiCtrlVisibleSet(kForm, 0, false);
  VkeUiCtrlVisibleSet(kForm, 1, false);
  VkeUiCtrlVisibleSet(kForm, 2, false);
  pass_.Begin();
  // Clamp goes in first, so a wrap seen later must come from the form, even though none of its
  // controls is visible.
  VkeRenderStateCurrSet(2, rwTEXTUREADDRESSCLAMP);
  VkeUiRender(kForm);
  const RwIm2DVertex v[4] = {};
  // Cleared after the form has drawn, so entry 0 is this primitive and its logged states are what
  // the form left behind.
  RwHostDrawLogClear();
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  pass_.End();
  ASSERT_EQ(RwHostDrawLogCount(), 1);
  EXPECT_EQ(RwHostDrawLogGet(0)->states[rwRENDERSTATETEXTUREADDRESS], uint32_t(rwTEXTUREADDRESSWRAP));
}

TEST_F(UiDrawTest, AnImageFitsItsMapToTheControl) {
  // The fractions tell truncation apart from rounding and from plain floats: 30.7 and 64.9 become
  // 30 and 64, a centre of 62, where the untouched values would give 63.15.
  MbrUiCtrl i = Make(5, 1, {30.7f, 40.2f, 64.9f, 32});
  ASSERT_NE(FormLoad(FormIo({i})), 0u);
  // The map is assigned after loading, and the fit is read back from the map's own centre once the
  // form has drawn.
  VkeUiImageCtrlMapSet(kForm, 0, kAtlas);
  pass_.Begin();
  RwHostDrawLogClear();
  VkeUiRender(kForm);
  pass_.End();
  ASSERT_EQ(RwHostDrawLogCount(), 1);
  const RwDrawLogEntry* e = RwHostDrawLogGet(0);
  EXPECT_EQ(e->raster, VkeMapRasterGet(kAtlas));
  EXPECT_EQ(VkeMapPosCenterGet(kAtlas)->x, 30.0f + 32.0f) << "fitted to the truncated rectangle";
  EXPECT_EQ(VkeMapPosCenterGet(kAtlas)->y, 40.0f + 16.0f);
}

}  // namespace
