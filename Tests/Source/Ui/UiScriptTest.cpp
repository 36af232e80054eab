// The 61 globals: registered against their C++ types, their storing rules, and calls on an index
// out of range or a control of another type that must change nothing.
#include "Tests/Source/Ui/UiTestFixture.h"

namespace {

using namespace uitest;

// Drives the user interface both through Lua source and through the C functions, then reads the
// outcome from getters, control records, reference counts, the sound list and the draw log. SetUp
// loads one form of six controls over the base members of UiFixture, and the tests address those
// controls by index, so the order in which they are passed to FormIo is part of each test. Run and
// Number share the engine's own script state: a script leaves its results in globals and Number
// fetches them afterwards.
class UiScriptTest : public UiFixture {
 protected:
  // 0 label, 1 scroll bar (max 3), 2 list (2 x 2), 3 spin (2 options), 4 button, 5 button sharing
  // the first button's text slot.
  void SetUp() override {
    // Has to come first: it boots the modules and loads the skins, texts and sound that the form's
    // reference list names.
    UiFixture::SetUp();
    MbrUiCtrl bar = MbrUiCtrlMake(9), list = MbrUiCtrlMake(6), spin = MbrUiCtrlMake(8);
    // The largest position, not a count: the bar accepts 0 to 3.
    bar.Set("max", 3);
    // An index into the form's reference list (2), not the sound's identifier.
    bar.Set("chgSoundId", kRefSound);
    list.Set("rowCount", 2);
    list.Set("columnCount", 2);
    list.Set("chgSoundId", kRefSound);
    spin.Set("optionCount", 2);
    MbrUiCtrl b1 = MbrUiCtrlMake(2), b2 = MbrUiCtrlMake(2);
    for (MbrUiCtrl* b : {&b1, &b2}) {
      // Both buttons hold list index 22 for the text and 7 for the skin, so a setter that replaces
      // the entry through one button changes the other as well.
      b->Set("textId", TextRef(0));
      b->Set("skinId", SkinRef(1));
    }
    // The position in this list is the control index, so valid indices are 0 to 5 and 6 is the
    // first one out of range.
    ASSERT_NE(FormLoad(FormIo({MbrUiCtrlMake(4), bar, list, spin, b1, b2})), 0u);
  }
  static lua_State* L() { return VkiScriptStateGet(); }
  // Compiles the source and calls the chunk with no arguments and no results, so a good run leaves
  // the Lua stack as it was. On an error the message stays on top, where the failure text reads
  // it.
  static void Run(const std::string& source) {
    ASSERT_EQ(LuaSourceLoad(L(), source, "=test"), 0);
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0) << lua_tostring(L(), -1);
  }
  // Reads a global as a number and pops it again. A global that was not set is nil and reads as 0.
  static double Number(const char* global) {
    lua_getglobal(L(), global);
    double v = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return v;
  }
};

TEST_F(UiScriptTest, SixtyOneGlobalsRegistered) {
  int32_t count = 0;
  // A nil key starts the walk of the global table; lua_next pops the last key when the walk ends.
  lua_pushnil(L());
  while (lua_next(L(), LUA_GLOBALSINDEX) != 0) {
    // The type is checked first because lua_tostring turns a number key into a string in place,
    // which would break the next lua_next. rfind from position 0 is a prefix test.
    if (lua_type(L(), -2) == LUA_TSTRING && std::string(lua_tostring(L(), -2)).rfind("VkgUi", 0) == 0) {
      EXPECT_TRUE(lua_iscfunction(L(), -1)) << lua_tostring(L(), -2);
      ++count;
    }
    // Drops the value and keeps the key, which the next lua_next needs.
    lua_pop(L(), 1);
  }
  EXPECT_EQ(count, 61);
}

TEST_F(UiScriptTest, ScriptsDriveTheForm) {
  // Lua gets the identifiers in decimal: 1792 is kForm (0x700), 1793 is kState (0x701), which is
  // loaded but is no form, and 1841 is kText0 + 1 (0x731).
  Run("VkgUiCurTabSet(1792, 7) tab = VkgUiCurTabGet(1792) "
      "old = VkgUiCtrlTabSet(1792, 4, 2) new = VkgUiCtrlTabGet(1792, 4) "
      "VkgUiCtrlWidthSet(1792, 0, 33.5) width = VkgUiCtrlWidthGet(1792, 0) "
      "missing = VkgUiCtrlPosYGet(1793, 0) missingTab = VkgUiCurTabGet(1793) "
      "VkgUiListCtrlItemSet(1792, 2, 1, 1, 1841) item = VkgUiListCtrlItemGet(1792, 2, 1, 1) "
      "VkgUiListCtrlStrCstmSet(1792, 2, 1, 1, 'Cell', 0) "
      "VkgUiScreenOffsetSet(3, 4) ox = VkgUiScreenOffsetXGet()");
  // The form has three tabs, yet 7 is stored and read back as given.
  EXPECT_EQ(Number("tab"), 7);
  // The tab setter returns the value it replaced; control 4 was built without a tab order, so that
  // is 0.
  EXPECT_EQ(Number("old"), 0);
  EXPECT_EQ(Number("new"), 2);
  EXPECT_EQ(Number("width"), 33.5);
  // A getter on a member that is no form gives -1.
  EXPECT_EQ(Number("missing"), -1);
  EXPECT_EQ(Number("missingTab"), -1);
  EXPECT_EQ(Number("item"), double(kText0 + 1));
  EXPECT_EQ(Number("ox"), 3);
  // The string goes to the text member the cell refers to, not into the list: four characters at
  // an advance of 10 make 40.
  EXPECT_EQ(VkeTextWidthMaxGet(kText0 + 1), 40) << "the cell's text got the string";
}

TEST_F(UiScriptTest, NavigationActionsAreStoredOnlyWithoutALoadedMember) {
  void* a = VkeInputActionCreate("a");
  void* b = VkeInputActionCreate("b");
  // Both identifiers name loaded members, one a form and one a skin, and in both cases the global
  // slots stay empty.
  VkeUiActionSet(kForm, a, a, a);
  VkeUiDirActionSet(kSkin0, a, a, a, a);
  for (void* slot : uiGlobals.globalAction.action) EXPECT_EQ(slot, nullptr);
  // Identifier 0 and an identifier that is not loaded both reach the global slots. The a and b
  // values alternate so that two swapped neighbours would show.
  VkeUiActionSet(0, a, b, a);
  VkeUiDirActionSet(kMissing, b, a, b, a);
  void* const* s = uiGlobals.globalAction.action;
  EXPECT_EQ(s[UI_MSG_TAB_NEXT], a);
  EXPECT_EQ(s[UI_MSG_TAB_PREV], b);
  EXPECT_EQ(s[UI_MSG_ENTER], a);
  EXPECT_EQ(s[UI_MSG_UP], b);
  EXPECT_EQ(s[UI_MSG_DOWN], a);
  EXPECT_EQ(s[UI_MSG_LEFT], b);
  EXPECT_EQ(s[UI_MSG_RIGHT], a);
  // Neither setter covers this slot, so it shows that they write no further than their own
  // messages.
  EXPECT_EQ(s[UI_MSG_RENDER], nullptr);
}

TEST_F(UiScriptTest, ScrollBarPositions) {
  VkeUiScrollBarCtrlCurPosSet(kForm, 1, 3);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 1), 3) << "max itself is accepted";
  // 4 is above the maximum and -1 below zero: both are dropped rather than clamped, and the
  // position stays 3.
  VkeUiScrollBarCtrlCurPosSet(kForm, 1, 4);
  VkeUiScrollBarCtrlCurPosSet(kForm, 1, -1);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 1), 3);
  VkeUiScrollBarCtrlCurPosSet(kForm, 1, 1);
  // From 1 with a maximum of 3 the first step gives 2 and the second stays there, although a
  // direct set accepts 3.
  VkeUiScrollBarCtrlScrollDown(kForm, 1);
  VkeUiScrollBarCtrlScrollDown(kForm, 1);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 1), 2) << "down stops below max";
  EXPECT_EQ(Ctrl<UiScrollBar_>(1)->nextScrollState, 100000);
  EXPECT_EQ(Sounds().size(), 2u);
  VkeUiScrollBarCtrlMaxPosSet(kForm, 1, 1);
  // Brings the position back inside the lowered maximum before stepping.
  VkeUiScrollBarCtrlCurPosSet(kForm, 1, 0);
  VkeUiScrollBarCtrlScrollDown(kForm, 1);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 1), 1) << "with max 1 down goes to 1";
  VkeUiScrollBarCtrlScrollUp(kForm, 1);
  // The second step up starts at 0 and stays there.
  VkeUiScrollBarCtrlScrollUp(kForm, 1);
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kForm, 1), 0);
  // A missing form reads as position 0, where the list's selection getter gives -1 for a wrong
  // control.
  EXPECT_EQ(VkeUiScrollBarCtrlCurPosGet(kMissing, 1), 0);
}

TEST_F(UiScriptTest, ListSelectionWraps) {
  // With two rows, previous lands on row 1, the last, and next from there wraps to row 0.
  VkeUiListCtrlCurSelPrevSet(kForm, 2);
  EXPECT_EQ(VkeUiListCtrlCurSelGet(kForm, 2), 1);
  VkeUiListCtrlCurSelNextSet(kForm, 2);
  EXPECT_EQ(VkeUiListCtrlCurSelGet(kForm, 2), 0);
  EXPECT_EQ(Sounds().size(), 2u);
  VkeUiListCtrlCurSelSet(kForm, 2, 9);  // stored as given
  EXPECT_EQ(VkeUiListCtrlCurSelGet(kForm, 2), 9);
  EXPECT_EQ(VkeUiListCtrlCurSelGet(kForm, 0), -1) << "a label is no list";
}

// Replacing a reference-list entry: both buttons use the slot, the old text loses a reference.
TEST_F(UiScriptTest, TextAndSkinSettersReplaceSharedEntries) {
  // Compared as a difference, since other holders may count too. Two buttons share the entry, but
  // it holds a single reference, so the count drops by one.
  const int32_t before = VkeWorldMbrRefCountGet(kText0);
  VkeUiButtonCtrlTextSet(kForm, 5, kText0 + 7);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(&Form()->hdr, TextRef(0)), kText0 + 7);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kText0), before - 1);
  // Set through button 4 this time, and the drawing below shows skin 9 on both buttons.
  VkeUiButtonCtrlMapSet(kForm, 4, kSkin0 + 9);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(&Form()->hdr, SkinRef(1)), kSkin0 + 9);
  StrSet(7, "Hi");
  std::vector<SkinDrawn> s = Render();
  // The buttons are the controls here that were given a skin, so two skins are drawn.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].skin, 9);
  EXPECT_EQ(s[1].skin, 9);
  VkeUiLabelCtrlTextSet(kForm, 4, kText0 + 8);  // a button is no label
  EXPECT_EQ(VkiWorldMbrRefGuidGet(&Form()->hdr, TextRef(0)), kText0 + 7);
}

// Each call names an index out of range or a control of another type; the sanitizers watch the
// records (a 60-byte label given a scroll bar's timer would be written past).
TEST_F(UiScriptTest, OutOfRangeAndWrongTypesAreIgnored) {
  void* a = VkeInputActionCreate("a");
  // The lambdas capture nothing, which lets them convert to plain function pointers; the calls
  // that need the local action a are made after the loop. The list and the spin have two entries a
  // side, so 2 is the first bad index and -1 the one below the range.
  const std::vector<void (*)()> calls = {
      [] { VkeUiScrollBarCtrlScrollDown(kForm, 0); },
      [] { VkeUiScrollBarCtrlScrollUp(kForm, 0); },
      [] { VkeUiScrollBarCtrlMaxPosSet(kForm, 0, 9); },
      [] { VkeUiScrollBarCtrlCurPosSet(kForm, 6, 0); },
      [] { VkeUiButtonCtrlStateDownSet(kForm, 1); },
      [] { VkeUiButtonCtrlOffsetXSet(kForm, 0, 3.0f); },
      [] { VkeUiSpinCtrlCurSelSet(kForm, 2, 1); },
      [] { VkeUiSpinCtrlOptionSet(kForm, 3, 2, kText0); },
      [] { VkeUiSpinCtrlOptionSet(kForm, 3, -1, kText0); },
      [] { VkeUiListCtrlItemSet(kForm, 2, 2, 0, kText0); },
      [] { VkeUiListCtrlItemSet(kForm, 2, 0, 2, kText0); },
      [] { VkeUiListCtrlItemSet(kForm, 2, -1, 0, kText0); },
      [] { VkeUiListCtrlColWidthSet(kForm, 2, 2, 5.0f); },
      [] { VkeUiListCtrlColWidthSet(kForm, 3, 0, 5.0f); },
      [] { VkeUiListCtrlStrCstmSet(kForm, 2, 5, 0, "x", 0); },
      [] { VkeUiListCtrlCurSelNextSet(kForm, 1); },
      [] { VkeUiImageCtrlMapSet(kForm, 0, kAtlas); },
      [] { VkeUiCtrlPosXSet(kForm, 6, 1.0f); },
      [] { VkeUiCtrlVisibleSet(kForm, -1, false); },
      [] { VkeUiSkinDefaultSet(31, kSkin0); },
      [] { VkeUiSkinDefaultSet(-1, kSkin0); },
      [] { VkeUiCtrlTabSet(kForm, 6, 1); },
  };
  for (auto call : calls) call();
  // Action slots are 0 and 1: slot 2 is refused, and slot 1 on the next line is stored, which
  // shows that the refusal comes from the index.
  VkeUiButtonCtrlActionSet(kForm, 4, 2, a);
  VkeUiButtonCtrlActionSet(kForm, 4, 1, a);
  VkeUiSpinCtrlActionSet(kForm, 3, -1, a, a);
  VkeUiScrollBarCtrlActionSet(kForm, 1, 1, a, a);
  EXPECT_EQ(Ctrl<UiButton_>(4)->actionDown[1], a);
  EXPECT_EQ(Ctrl<UiScrollBar_>(1)->actionDown[1], a);
  EXPECT_EQ(Ctrl<UiSpin_>(3)->actionLeft[0], nullptr);
  EXPECT_EQ(Ctrl<UiScrollBar_>(1)->max, 3);
  EXPECT_EQ(Ctrl<UiSpin_>(3)->guidList[1], 0u);
  // A valid call returns the old tab order; -1 reports that control 6 does not exist.
  EXPECT_EQ(VkeUiCtrlTabSet(kForm, 6, 1), -1);
  EXPECT_EQ(VkeUiCtrlWidthGet(kForm, 6), -1.0f);
  EXPECT_EQ(VkeUiListCtrlItemGet(kForm, 2, 2, 0), 0u);
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 2), -1);
  // Default skins -1 and 31 were both refused, so no slot has changed.
  for (uint32_t slot : uiGlobals.skinDefaults.skin) EXPECT_EQ(slot, 0u);
  EXPECT_TRUE(Sounds().empty());
  // Walks the whole form once more, so that a record damaged by one of the calls would show up
  // here.
  Render();
}

}  // namespace
