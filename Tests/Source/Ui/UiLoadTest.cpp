// Forms from member files: one control of each type with the bytes it consumes and its init
// defaults, default skins, unloading, and the table of bad forms that must fail with nothing
// leaked.
#include "Tests/Source/Ui/UiTestFixture.h"

namespace {

using namespace uitest;

class UiLoadTest : public UiFixture {};

std::vector<MbrUiCtrl> OneOfEach() {
  std::vector<MbrUiCtrl> c;
  for (int32_t type : {1, 2, 4, 5, 6, 8, 9}) c.push_back(MbrUiCtrlMake(type));
  c[0].Set("id", 10);
  c[4].Set("columnCount", 3);
  c[4].Set("rowCount", 2);
  c[5].Set("optionCount", 4);
  for (size_t i = 1; i < c.size(); ++i) c[i].Set("parentId", 0);
  return c;
}

TEST_F(UiLoadTest, OneControlOfEachTypeWithItsDefaults) {
  const uint32_t blocks = HeapBlocks();
  MbrUiIo io = FormIo(OneOfEach());
  io.renderList = {6, 5, 4, 3, 2, 1, 0};
  const uint32_t refBytes = 1 + 4 + 4 * uint32_t(Refs().size());
  const uint32_t controls = (4 + 44) + (4 + 80) + (4 + 60) + (4 + 64) + (4 + 84) + (4 + 104) + (4 + 124);
  ASSERT_EQ(FormLoad(io), 5u + refBytes + 1u + 28u + 7u * 4u + controls);
  UiRec_* ui = Form();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->objCount, 7);
  EXPECT_EQ(ui->tabCount, 3);
  EXPECT_EQ(ui->currentTab, 0);
  EXPECT_EQ(ui->guidState, kState);
  EXPECT_EQ(ui->renderList[0], 6);
  EXPECT_EQ(ui->objList[0]->id, 10);
  EXPECT_EQ(ui->objList[3]->parentId, 0);
  const auto* list = Ctrl<UiList_>(4);
  ASSERT_NE(list->columnList, nullptr);
  ASSERT_NE(list->textGuidList, nullptr);
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(list->columnList[c].alignment, 4u);
    EXPECT_EQ(list->columnList[c].hasHighLight, 0);
    EXPECT_EQ(list->textGuidList[1][c], 0u);
  }
  EXPECT_EQ(list->curSel, 0);
  const auto* spin = Ctrl<UiSpin_>(5);
  EXPECT_EQ(spin->curSel, 0);
  ASSERT_NE(spin->guidList, nullptr);
  EXPECT_EQ(spin->guidList[3], 0u);
  EXPECT_EQ(spin->curLeftState, 0);
  EXPECT_EQ(Ctrl<UiButton_>(1)->timer, 0);
  EXPECT_EQ(Ctrl<UiScrollBar_>(6)->nextScrollState, 0);
  EXPECT_EQ(Ctrl<UiScrollBar_>(6)->orientation, 0);
  // Unloading sends every control its destroy and frees what the form took.
  VkiWorldMbrUnload(kForm);
  EXPECT_EQ(Form(), nullptr);
  EXPECT_EQ(HeapBlocks(), blocks);
}

TEST_F(UiLoadTest, FieldsAreReadInStoredOrder) {
  MbrUiCtrl b = MbrUiCtrlMake(2);
  b.Set("left", 1.5);
  b.Set("height", 7);
  b.Set("textOffsetY", -2.25);
  b.Set("alignment", 0x13);
  b.Set("hoverSkinId", 9);
  MbrUiCtrl s = MbrUiCtrlMake(9);
  s.Set("max", 5);
  s.Set("thumbHeight", 12);
  s.Set("prevHoverSkinId", 8);
  s.Set("chgSoundId", 2);
  ASSERT_NE(FormLoad(FormIo({b, s})), 0u);
  const auto* button = Ctrl<UiButton_>(0);
  EXPECT_EQ(button->obj.size.left, 1.5f);
  EXPECT_EQ(button->obj.size.height, 7.0f);
  EXPECT_EQ(button->textOffsetY, -2.25f);
  EXPECT_EQ(button->alignment, 0x13u);
  EXPECT_EQ(button->hoverSkinId, 9);
  EXPECT_EQ(button->textId, -1);
  const auto* bar = Ctrl<UiScrollBar_>(1);
  EXPECT_EQ(bar->max, 5);
  EXPECT_EQ(bar->thumbHeight, 12.0f);
  EXPECT_EQ(bar->prevHoverSkinId, 8);
  EXPECT_EQ(bar->chgSoundId, 2);
  EXPECT_EQ(bar->nextSkinId, -1);
}

// Defaults fill only slots that resolve to nothing, while the form loads; an index outside the
// reference list stays empty and later defaults reach only later forms.
TEST_F(UiLoadTest, DefaultSkinsFillOnlyEmptySlots) {
  VkeUiSkinDefaultSet(1, kSkin0 + 1);   // button base
  VkeUiSkinDefaultSet(2, kSkin0 + 2);   // button active
  VkeUiSkinDefaultSet(3, kSkin0 + 3);   // button down
  VkeUiSkinDefaultSet(22, kSkin0 + 4);  // spin base
  VkeUiSkinDefaultSet(31, kSkin0 + 5);  // no such slot: ignored
  EXPECT_EQ(uiGlobals.skinDefaults.skin[30], 0u);
  MbrUiCtrl b = MbrUiCtrlMake(2);
  b.Set("skinId", kRefEmpty);
  b.Set("activeSkinId", SkinRef(9));  // already a skin
  b.Set("downSkinId", 200);           // outside the list
  b.Set("hoverSkinId", kRefMissing);  // the hover slot has no default set
  MbrUiCtrl s = MbrUiCtrlMake(8);
  s.Set("skinId", kRefMissing);
  const int32_t refs = VkeWorldMbrRefCountGet(kSkin0 + 1);  // a member that is not loaded counts as empty
  ASSERT_NE(FormLoad(FormIo({b, s})), 0u);
  const VkeObjHdrRec_* hdr = &Form()->hdr;
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, kRefEmpty), kSkin0 + 1);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, SkinRef(9)), kSkin0 + 9);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, kRefMissing), kSkin0 + 4);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, kRefEmpty2), 0u);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kSkin0 + 1), refs + 2) << "the list's own and the default's";
  VkeUiSkinDefaultSet(4, kSkin0 + 6);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, kRefMissing), kSkin0 + 4) << "no default reaches a loaded form";
  VkiWorldMbrUnload(kForm);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kSkin0 + 1), refs);
}

// Each bad form fails its load, frees what it built (controls already initialised get their
// destroy) and gives back the references its list took.
TEST_F(UiLoadTest, BadFormsFailWithNothingLeaked) {
  struct Case {
    const char* what;
    void (*edit)(MbrUiIo& io);
  };
  const Case cases[] = {
      {"an unknown control type", [](MbrUiIo& io) { io.controls[2] = MbrUiCtrlMake(3); }},
      {"a type above 9", [](MbrUiIo& io) { io.controls[2].outerType = 12; }},
      {"outer 1 with a scroll bar's record type", [](MbrUiIo& io) { io.controls[0].Set("type", 9); }},
      {"outer 9 with a frame's record type", [](MbrUiIo& io) { io.controls[6].Set("type", 1); }},
      {"a render-list entry past the controls", [](MbrUiIo& io) { io.renderList = {0, 1, 2, 3, 4, 5, 7}; }},
      {"a negative render-list entry", [](MbrUiIo& io) { io.renderList = {0, 1, -1, 3, 4, 5, 6}; }},
      {"a parent past the controls", [](MbrUiIo& io) { io.controls[3].Set("parentId", 7); }},
      {"a control its own parent", [](MbrUiIo& io) { io.controls[0].Set("parentId", 0); }},
      {"a parent cycle",
       [](MbrUiIo& io) {
         io.controls[0].Set("parentId", 2);
         io.controls[2].Set("parentId", 1);
         io.controls[1].Set("parentId", 0);
       }},
      {"a negative control count", [](MbrUiIo& io) { io.objCount = -1; }},
      {"more controls than the file holds", [](MbrUiIo& io) { io.objCount = 0x10000000; }},
      {"one control more than stored", [](MbrUiIo& io) { io.objCount = 8; }},
      {"a negative row count", [](MbrUiIo& io) { io.controls[4].Set("rowCount", -1); }},
      {"a negative column count", [](MbrUiIo& io) { io.controls[4].Set("columnCount", -3); }},
      {"a negative option count", [](MbrUiIo& io) { io.controls[5].Set("optionCount", -2); }},
      {"a spin whose options cannot be allocated",
       [](MbrUiIo& io) { io.controls[5].Set("optionCount", 0x7FFFFFFF); }},
      {"a record cut short", [](MbrUiIo& io) { io.controls[6].words.resize(20); }},
  };
  const uint32_t blocks = HeapBlocks();
  for (const Case& c : cases) {
    MbrUiIo io = FormIo(OneOfEach());
    c.edit(io);
    EXPECT_EQ(FormLoad(io), 0u) << c.what;
    EXPECT_EQ(VkeShellShutdownCheck(), 1) << c.what;
    EXPECT_EQ(Form(), nullptr) << c.what;
    EXPECT_EQ(HeapBlocks(), blocks) << c.what;
    EXPECT_EQ(VkeWorldMbrRefCountGet(kSkin0), 1) << c.what;
    EXPECT_EQ(VkeWorldMbrRefCountGet(kScript), 1) << c.what;
    VkeShellModeSet(SHELL_MODE_RUN);  // a failed load requests a shutdown
  }
  // The same form unharmed loads.
  EXPECT_NE(FormLoad(FormIo(OneOfEach())), 0u);
}

// A list whose arrays cannot be had loads with no columns and no rows.
TEST_F(UiLoadTest, AListTooLargeLoadsEmpty) {
  std::vector<MbrUiCtrl> c = {MbrUiCtrlMake(6)};
  c[0].Set("rowCount", 0x7FFFFFFF);
  c[0].Set("columnCount", 0x7FFFFFFF);
  ASSERT_NE(FormLoad(FormIo(c)), 0u);
  const auto* list = Ctrl<UiList_>(0);
  EXPECT_EQ(list->rowCount, 0);
  EXPECT_EQ(list->columnCount, 0);
  EXPECT_EQ(list->columnList, nullptr);
  EXPECT_EQ(list->textGuidList, nullptr);
  Render();  // draws nothing from the missing arrays
}

TEST_F(UiLoadTest, ScreenPositionsAddTheAncestorsAndTheGlobalOffset) {
  std::vector<MbrUiCtrl> c = {Make(1, 0, {100, 50, 400, 300}), Make(1, 1, {10, 20, 100, 100}),
                              Make(2, 2, {3, 4, 30, 10})};
  c[1].Set("parentId", 0);
  c[2].Set("parentId", 1);
  ASSERT_NE(FormLoad(FormIo(c)), 0u);
  EXPECT_EQ(CalcScreenLeft(Form()->objList[2], Form()), 113.0f);
  EXPECT_EQ(CalcScreenTop(Form()->objList[2], Form()), 74.0f);
  VkeUiScreenOffsetSet(-13.0f, 6.0f);
  EXPECT_EQ(CalcScreenLeft(Form()->objList[2], Form()), 100.0f);
  EXPECT_EQ(CalcScreenTop(Form()->objList[0], Form()), 56.0f);
  EXPECT_EQ(VkeUiScreenOffsetXGet(), -13.0f);
  VkiUiModuleBoot();
  EXPECT_EQ(VkeUiScreenOffsetYGet(), 0.0f) << "the boot clears the offsets";
}

}  // namespace
