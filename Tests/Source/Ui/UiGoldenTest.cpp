// Golden images of a skinned menu driven by the pad feed through actions: a frame, a label, three
// buttons on tab positions 0 to 2, a spin on position 3, a 10 x 4 list and a scroll bar, seen on
// the first frame, after a tab next, with a button pressed and after a spin to the right.
#include "Tests/Source/Ui/UiTestFixture.h"

namespace {

using namespace uitest;

// Checks drawn menus by playing one scripted session and comparing chosen frames with stored
// images. The fixture puts the texture, skins and texts in place first, then loads a form whose
// controls refer to them by index and fills in its strings through the runtime calls. Each
// simulated frame feeds a pad state, moves the clock, evolves the form and draws it, so focus,
// press timers and selection carry over from one image to the next.
constexpr uint32_t kBevel = 0x706;  // the skins' 16 x 16 texture
constexpr uint32_t kCell0 = 0x740;  // option and cell texts, 0x740 to 0x76F

// A bevelled tile: a dark rim, a light border 3 texels wide, a mid-grey centre, all white-based so
// each skin's colour tints it.
MbrPiTexture Bevel() {
  MbrPiTexture t;
  t.name = "bevel";
  t.width = t.height = 16;
  t.stride = 64;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The distance to the nearest side runs from 0 to 7. Texel (2, 5) has edge 2 and x < y, so
      // it gets 200; its mirror (5, 2) gets 245, which makes the border look lit from one side.
      const int edge = std::min(std::min(x, y), std::min(15 - x, 15 - y));
      const uint8_t v = edge == 0 ? 90 : edge < 4 ? (x < y ? 200 : 245) : 175;
      t.pixels.insert(t.pixels.end(), {v, v, v, 255});
    }
  return t;
}

class UiGoldenTest : public UiFixture {
 protected:
  float FontAdvance() const override { return 6.0f; }
  void SkinsLoad() override {
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = kBevel;
    // The texture goes in before the skins that name it by guid.
    MbrMapRecord(map, io, MbrPiTexDictChunk({Bevel()}));
    Put(kBevel, map);
    const RwRGBA colours[kSkins] = {
        {70, 100, 170, 255},  {150, 150, 160, 255}, {245, 205, 70, 255},  {245, 120, 50, 255},
        {45, 55, 100, 255},   {90, 160, 220, 255},  {120, 120, 170, 255}, {120, 220, 120, 255},
        {255, 255, 255, 255}, {70, 85, 130, 255},   {58, 70, 112, 255},   {210, 210, 230, 255},
        {250, 220, 90, 255},  {40, 40, 60, 255},    {150, 150, 180, 255}, {225, 225, 245, 255}};
    for (int32_t k = 0; k < kSkins; ++k) {
      if (k == 11)
        SkinLoad(kSkin0 + k, colours[k]);  // lines: untextured
      else
        SkinLoad(kSkin0 + k, colours[k], 4.0f, kBevel, 16.0f);
    }
  }
  void SetUp() override {
    UiFixture::SetUp();
    // The 48 texts must exist before Fill addresses them by guid: options take offsets 0 to 2,
    // headers 3 to 6, and the table 8 to 47.
    for (int32_t k = 0; k < 48; ++k) {
      MbrMember m(VKE_MODULE_ID_TEXT);
      m.RefList({kState});
      MbrTextIo io;
      io.guid = kCell0 + k;
      io.stateId = 0;
      MbrTextRecord(m, io);
      Put(kCell0 + k, m);
    }
    Bind();
    // The clock counts frames as 0 until a profile is set, and the press timers would then never
    // run down.
    VkiClockModuleTimestepProfile(1);
    Tick();
    ASSERT_EQ(VkiClockFrameTimeGet(), 33333u);
    ASSERT_NE(FormLoad(Menu()), 0u);
    Fill();
  }
  // Tab on the d-pad, enter on "a", the directions on the left stick.
  static void Bind() {
    void* pad = VkeInputDevIdGet("pad", 0);
    auto bound = [pad](const char* name, const char* ctrl) {
      void* a = VkeInputActionCreate(name);
      VkeInputActionDevCtrlAdd(a, pad, VkeInputDevCtrlIdGet(pad, ctrl));
      return a;
    };
    VkeUiActionSet(0, bound("tabNext", "dpad_d"), bound("tabPrev", "dpad_u"), bound("enter", "a"));
    VkeUiDirActionSet(0, bound("up", "stick_l_u"), bound("down", "stick_l_d"), bound("left", "stick_l_l"),
                      bound("right", "stick_l_r"));
  }
  static void Tick() {
    // Host time has to move before the refresh, which measures the step since the last one.
    OSHostTimeAdvance(OSMicrosecondsToTicks(33333));
    VkiClockModuleRefresh();
  }
  // A control's position in this vector is the index that parentId, renderList and Fill use (5 is
  // the spin, 6 the list). The second argument of Make is the id that callbacks report, so the two
  // must not be mixed up.
  static MbrUiIo Menu() {
    std::vector<MbrUiCtrl> c;
    MbrUiCtrl frame = Make(1, 0, {40, 30, 560, 420});
    frame.Set("skinId", SkinRef(0));
    c.push_back(frame);
    MbrUiCtrl label = Make(4, 1, {20, 14, 300, 26}, -1);
    label.Set("skinId", SkinRef(4));
    label.Set("textId", TextRef(0));
    label.Set("pad", 8);
    label.Set("dynWidth", 1);
    label.Set("alignment", TEXT_ALIGN_CENTRE_Y);
    c.push_back(label);
    for (int32_t i = 0; i < 3; ++i) {
      // The tops are 60, 104 and 148, leaving 10 units between buttons 34 high.
      MbrUiCtrl b = Make(2, 10 + i, {20, 60 + 44.0f * float(i), 200, 34}, i);
      b.Set("skinId", SkinRef(1));
      b.Set("activeSkinId", SkinRef(2));
      b.Set("downSkinId", SkinRef(3));
      b.Set("textId", TextRef(1 + i));
      b.Set("alignment", TEXT_ALIGN_CENTRE_X | TEXT_ALIGN_CENTRE_Y);
      b.Set("textOffsetY", 2);
      c.push_back(b);
    }
    MbrUiCtrl spin = Make(8, 20, {120, 210, 120, 26}, 3);
    spin.Set("optionCount", 3);
    spin.Set("leftWidth", 22);
    spin.Set("rightWidth", 22);
    spin.Set("skinId", SkinRef(5));
    spin.Set("leftSkinId", SkinRef(6));
    spin.Set("leftActiveSkinId", SkinRef(7));
    spin.Set("leftDownSkinId", SkinRef(8));
    spin.Set("rightSkinId", SkinRef(6));
    spin.Set("rightActiveSkinId", SkinRef(7));
    spin.Set("rightDownSkinId", SkinRef(8));
    spin.Set("textId", TextRef(4));
    spin.Set("textOffsetX", -100);
    spin.Set("alignment", TEXT_ALIGN_CENTRE_X | TEXT_ALIGN_CENTRE_Y);
    c.push_back(spin);
    MbrUiCtrl list = Make(6, 30, {250, 60, 270, 262}, -1);
    list.Set("columnCount", 4);
    list.Set("rowCount", 10);
    list.Set("colHeight", 22);
    list.Set("rowHeight", 22);
    list.Set("hasColHorLines", 1);
    list.Set("skinId", SkinRef(12));
    list.Set("rowSkinId", SkinRef(9));
    list.Set("rowSkinAltId", SkinRef(10));
    list.Set("lineSkinId", SkinRef(11));
    c.push_back(list);
    MbrUiCtrl bar = Make(9, 40, {526, 60, 18, 262}, -1);
    bar.Set("max", 10);
    bar.Set("curPos", 3);
    bar.Set("buttonSize", 18);
    bar.Set("barSize", 8);
    bar.Set("thumbWidth", 14);
    bar.Set("thumbHeight", 30);
    bar.Set("skinId", SkinRef(13));
    bar.Set("prevSkinId", SkinRef(14));
    bar.Set("nextSkinId", SkinRef(14));
    bar.Set("thumbSkinId", SkinRef(15));
    c.push_back(bar);
    // Starts at 1 because a control that is its own parent fails the load. Positions are relative
    // to the frame: the first button at (20, 60) lands at (60, 90) on screen.
    for (size_t i = 1; i < c.size(); ++i) c[i].Set("parentId", 0);
    MbrUiIo io = FormIo(c, 4);
    // Entries are control indices and must stay below the count of 8. The frame comes first so
    // that the others are drawn over it.
    io.renderList = {0, 1, 2, 3, 4, 5, 6, 7};
    return io;
  }
  // The texts: captions, options and the table of a small league.
  static void Fill() {
    const char* captions[] = {"Season standings", "Play", "Options", "Quit", "Speed"};
    for (int32_t k = 0; k < 5; ++k) StrSet(k, captions[k]);
    const char* options[] = {"Slow", "Normal", "Fast"};
    for (int32_t k = 0; k < 3; ++k) {
      VkeTextStrCstmSet(kCell0 + k, options[k], 0);
      VkeUiSpinCtrlOptionSet(kForm, 5, k, kCell0 + k);
    }
    const char* header[] = {"Team", "W", "L", "Pts"};
    // The widths add up to 270, the width of the list itself.
    const float widths[] = {120, 45, 45, 60};
    for (int32_t c = 0; c < 4; ++c) {
      VkeTextStrCstmSet(kCell0 + 3 + c, header[c], 0);
      VkeUiListCtrlColTextSet(kForm, 6, c, kCell0 + 3 + c);
      VkeUiListCtrlColWidthSet(kForm, 6, c, widths[c]);
      VkeUiListCtrlColPaddingSet(kForm, 6, c, 4);
      VkeUiListCtrlColAlignSet(kForm, 6, c,
                               c == 0 ? TEXT_ALIGN_CENTRE_Y : TEXT_ALIGN_CENTRE_Y | TEXT_ALIGN_CENTRE_X);
    }
    VkeUiListCtrlColHasHighlightSet(kForm, 6, 0, true);
    VkeUiListCtrlColClipVLineSet(kForm, 6, 1, true);
    VkeUiListCtrlColHideVLineSet(kForm, 6, 2, true);
    // Rows count from 0 without the header, so this selects "Riverton".
    VkeUiListCtrlCurSelSet(kForm, 6, 2);
    const char* teams[] = {"Harbour", "Pinewood", "Riverton", "Ashford",   "Kingsley",
                           "Marlow",  "Oakvale",  "Stonebay", "Westfield", "Brookhill"};
    for (int32_t r = 0; r < 10; ++r) {
      // Four consecutive guids per row: row 2 starts at 0x750, and row 9 ends at 0x76F, the last
      // text that SetUp created.
      const uint32_t row = kCell0 + 8 + r * 4;
      VkeUiListCtrlItemSet(kForm, 6, r, 0, row);
      // This call names the cell and no text guid, so the cell must be given its guid first.
      VkeUiListCtrlStrCstmSet(kForm, 6, r, 0, teams[r], 0);
      const int32_t w = 12 - r, l = 2 + r;
      // Holds columns 1 to 3, hence the c - 1 below. Row 0 reads 12, 2, 36 and row 9 reads 3, 11,
      // 9.
      const std::string cells[3] = {std::to_string(w), std::to_string(l), std::to_string(w * 3)};
      for (int32_t c = 1; c < 4; ++c) {
        VkeUiListCtrlItemSet(kForm, 6, r, c, row + uint32_t(c));
        VkeUiListCtrlStrCstmSet(kForm, 6, r, c, cells[c - 1].c_str(), 0);
      }
    }
  }
  // One frame: the pad reading, the input refresh, the clock, the evolve and the drawing.
  void Frame(PADStatus pad = InputFixture::Pad(0)) {
    InputFixture::Frame(0, pad);
    Tick();
    VkeUiEvolve(kForm);
    pass_.Begin();
    VkeUiRender(kForm);
    pass_.End();
  }
  void Golden(const char* name) { pass_.ExpectGolden(name, "Ui"); }
};

TEST_F(UiGoldenTest, AMenuDrivenByThePad) {
  Frame();
  Golden("menu_first");
  Frame(InputFixture::Pad(PAD_BUTTON_DOWN));
  EXPECT_EQ(VkeUiCurTabGet(kForm), 1);
  Golden("menu_tab_next");
  // Releases the d-pad before the next press.
  Frame();
  Frame(InputFixture::Pad(PAD_BUTTON_A));
  Golden("menu_button_down");
  // A press lasts 100000 us. At 33333 us a frame, the drawing of the press frame and three more
  // leave the timer run out, and the callback comes in the fourth of these five frames. The last
  // one would show a second firing.
  for (int32_t f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(Calls(), (std::vector<Call>{{-1, 1, 0}, {11, 0, 0}})) << "the tab move, then the press once";
  for (int32_t k = 0; k < 2; ++k) {
    // Each press needs a released frame after it, since a tab move answers to a change in the
    // action and not to a held button. The focus goes from 1 to 2 to 3, the spin.
    Frame(InputFixture::Pad(PAD_BUTTON_DOWN));
    Frame();
  }
  EXPECT_EQ(VkeUiCurTabGet(kForm), 3);
  // Full right on the left stick. A spin steps at once, from option 0 to 1, so the same frame
  // already shows "Normal".
  Frame(InputFixture::Pad(0, 127, 0));
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 5), 1);
  Golden("menu_spin_right");
}

}  // namespace
