// A full-screen menu's frame: one evolve and one drawing of a form with a 10 x 4 list, eight
// buttons, two spins and a scroll bar, texts built, rasterized into a 640 x 480 camera pass; and
// the same outside any pass, where nothing is rasterized, for the interface's own share.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Source/Clock/Clock.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Input/Input.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Text/Text.h"
#include "Source/Ui/Ui.h"
#include "Source/UiSkin/UiSkin.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrFont.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrText.h"
#include "Tools/MbrWriter/MbrUi.h"
#include "Tools/MbrWriter/MbrUiSkin.h"

namespace {

// The skins take 0x710 to 0x717, the form's own texts 0x720 to 0x72f and the cell texts 0x740 to
// 0x76f. A larger count in one range must not run into the next.
constexpr uint32_t kForm = 0x700, kState = 0x701, kTex = 0x702, kFont = 0x703, kSkin0 = 0x710, kText0 = 0x720,
                   kCell0 = 0x740;

void Load(uint32_t guid, const MbrMember& m) {
  MemberBytesLoad(guid, m.Bytes());
}

// Loads what the form draws with, each member after those its reference list names: bundle and map
// first, then the font, the skins and the texts. Fields such as stateId and mapId hold positions
// in that list, not guids, so a skin's mapId of 1 means kTex in {kState, kTex}.
void Members() {
  MbrMember b(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo bundle;
  bundle.guid = kState;
  bundle.State(9, rwFILTERNEAREST).State(12, 1).State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA);
  MbrRenderStateRecord(b, bundle);
  Load(kState, b);
  MbrMember map(VKE_MODULE_ID_MAP);
  MbrMapIo mapIo;
  mapIo.guid = kTex;
  MbrMapRecord(map, mapIo, MbrPiTexDictChunk({MbrPiTextureSolid("tex", 64, 64, {200, 200, 200, 255})}));
  Load(kTex, map);
  MbrFontIo font;
  font.guid = kFont;
  font.mapId = 0;
  font.styles = {{1, 0, 10.0f}};
  MbrFontGrid grid{64, 64, 4, 5, 16, 32, 95, 6.0f};
  font.glyphs = MbrFontGridGlyphs(grid);
  MbrMember f(VKE_MODULE_ID_FONT);
  f.RefList({kTex});
  MbrFontRecord(f, font);
  Load(kFont, f);
  for (uint32_t k = 0; k < 8; ++k) {
    MbrMember s(VKE_MODULE_ID_UISKIN);
    s.RefList({kState, kTex});
    MbrUiSkinIo io;
    io.guid = kSkin0 + k;
    io.stateId = 0;
    io.mapId = 1;
    io.color = {uint8_t(60 + 20 * k), 120, 200, 255};
    for (float& bd : io.borders) bd = 4.0f;
    MbrUiSkinGridUv(io, 64, 64);
    MbrUiSkinRecord(s, io);
    Load(kSkin0 + k, s);
  }
  for (uint32_t k = 0; k < 64; ++k) {
    MbrMember t(VKE_MODULE_ID_TEXT);
    t.RefList({kState});
    MbrTextIo io;
    // The first 16 texts count up from kText0 and the other 48 from kCell0: k = 16 gives 0x740 and
    // k = 63 gives 0x76f. The list uses 40 of those 48.
    io.guid = (k < 16 ? kText0 : kCell0 - 16) + k;
    io.stateId = 0;
    MbrTextRecord(t, io);
    Load(io.guid, t);
  }
}

// A control with the fields all types here share. A tab of -1 is given to the controls outside the
// tab order; the others are numbered from 0.
MbrUiCtrl Ctrl(int32_t type, float x, float y, float w, float h, int32_t tab) {
  MbrUiCtrl c = MbrUiCtrlMake(type);
  c.Set("left", x);
  c.Set("top", y);
  c.Set("width", w);
  c.Set("height", h);
  c.Set("tabOrder", tab);
  c.Set("skinId", 0);
  return c;
}

// References: 0 bundle, 1-8 skins, 9-24 texts.
void Form() {
  // The position in this vector is the control's index in later calls: 0 is the full-screen
  // control, 1 to 8 the buttons, 9 and 10 the spins, 11 the list and 12 the scroll bar. Inserting
  // a control earlier shifts the indices used below.
  std::vector<MbrUiCtrl> c = {Ctrl(1, 0, 0, 640, 480, -1)};
  for (int32_t i = 0; i < 8; ++i) {
    MbrUiCtrl b = Ctrl(2, 20, 20 + 50.0f * float(i), 180, 40, i);
    b.Set("activeSkinId", 2);
    b.Set("downSkinId", 3);
    b.Set("textId", 9 + i);
    b.Set("alignment", 5);
    c.push_back(b);
  }
  for (int32_t i = 0; i < 2; ++i) {
    MbrUiCtrl s = Ctrl(8, 320, 20 + 40.0f * float(i), 200, 30, 8 + i);
    s.Set("optionCount", 3);
    s.Set("leftWidth", 20);
    s.Set("rightWidth", 20);
    s.Set("leftSkinId", 4);
    s.Set("rightSkinId", 4);
    // Reference 17 is kText0 + 8, so the two captions follow directly after the eight button
    // texts.
    s.Set("textId", 17 + i);
    s.Set("textOffsetX", -90);
    s.Set("alignment", 5);
    c.push_back(s);
  }
  MbrUiCtrl l = Ctrl(6, 220, 120, 380, 340, -1);
  l.Set("columnCount", 4);
  l.Set("rowCount", 10);
  l.Set("colHeight", 30);
  l.Set("rowHeight", 30);
  l.Set("rowSkinId", 5);
  l.Set("rowSkinAltId", 6);
  l.Set("lineSkinId", 7);
  l.Set("hasColHorLines", 1);
  c.push_back(l);
  MbrUiCtrl bar = Ctrl(9, 610, 120, 20, 340, -1);
  bar.Set("max", 10);
  bar.Set("buttonSize", 20);
  bar.Set("barSize", 8);
  bar.Set("thumbWidth", 16);
  bar.Set("thumbHeight", 30);
  bar.Set("prevSkinId", 4);
  bar.Set("nextSkinId", 4);
  bar.Set("thumbSkinId", 8);
  c.push_back(bar);
  MbrUiIo io;
  io.guid = kForm;
  io.stateId = 0;
  // Buttons take tabs 0 to 7 and spins 8 and 9, which makes ten.
  io.tabCount = 10;
  io.controls = c;
  MbrMember m(VKE_MODULE_ID_UI);
  // The order fixes the indices used by the controls above: the bundle at 0, the skins from 1 and
  // the texts from 9.
  std::vector<uint32_t> refs = {kState};
  for (uint32_t k = 0; k < 8; ++k) refs.push_back(kSkin0 + k);
  for (uint32_t k = 0; k < 16; ++k) refs.push_back(kText0 + k);
  m.RefList(refs);
  MbrUiRecord(m, io);
  // The setters below address the form and its controls by guid and index, so they can only follow
  // the load.
  Load(kForm, m);
  // Ten strings cover the eight buttons and the two spin captions. Both spins then share the three
  // option texts that follow, kText0 + 10 to 12.
  for (uint32_t k = 0; k < 10; ++k) VkeTextStrCstmSet(kText0 + k, ("Button " + std::to_string(k)).c_str(), 0);
  for (int32_t s = 9; s < 11; ++s)
    for (int32_t o = 0; o < 3; ++o) VkeUiSpinCtrlOptionSet(kForm, s, o, kText0 + 10 + uint32_t(o));
  for (uint32_t k = 10; k < 13; ++k) VkeTextStrCstmSet(kText0 + k, "Option", 0);
  // Four columns of 95 fill the list's width of 380. The header and ten rows of 30 take 330 of its
  // 340 height.
  for (int32_t col = 0; col < 4; ++col) VkeUiListCtrlColWidthSet(kForm, 11, col, 95);
  for (int32_t r = 0; r < 10; ++r)
    for (int32_t col = 0; col < 4; ++col) {
      // Cells are numbered row by row, so row 9, column 3 is 39, the last one used. Each cell gets
      // its own text member before its string is set through the list.
      VkeUiListCtrlItemSet(kForm, 11, r, col, kCell0 + uint32_t(r * 4 + col));
      VkeUiListCtrlStrCstmSet(kForm, 11, r, col, ("Cell " + std::to_string(r * 4 + col)).c_str(), 0);
    }
}

// Owns the whole scene for one benchmark. It is built before the timing loop, so booting, loading
// and creating the rasters stay out of the measured time.
struct Bench {
  Bench() {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ShellBootRw();
    VkiClockModuleBoot();
    VkiInputModuleBoot();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiFontModuleBoot();
    VkiDictModuleBoot();
    VkiTextModuleBoot();
    VkiUiSkinModuleBoot();
    VkiUiModuleBoot();
    // The form's reference list names these members, so they are loaded before it.
    Members();
    Form();
    image = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
    depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
    camera = RwCameraCreate();
    frame = RwFrameCreate();
    RwCameraSetRaster(camera, image);
    RwCameraSetZRaster(camera, depth);
    RwCameraSetFrame(camera, frame);
  }
  // Takes the scene down before ShellQuitRw, the counterpart of the ShellBootRw call that came
  // before any Rw object was created. The members go while Rw is still up.
  ~Bench() {
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(image);
    RwRasterDestroy(depth);
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }
  RwRaster *image, *depth;
  RwCamera* camera;
  RwFrame* frame;
};

void BM_UiMenuFrame(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    VkeUiEvolve(kForm);
    // Evolving stays outside the pass and only the drawing is inside it. The reset comes after the
    // pass opens and before the form draws, in every iteration alike.
    RwCameraBeginUpdate(b.camera);
    VkiRenderStateReset();
    VkeUiRender(kForm);
    RwCameraEndUpdate(b.camera);
  }
}
BENCHMARK(BM_UiMenuFrame)->Unit(benchmark::kMillisecond);

// Outside a camera pass nothing is rasterized: what is left is the interface's own work (with the
// skins' and texts' vertex building and the draw calls' submission).
void BM_UiMenuInterface(benchmark::State& state) {
  // The same scene as the other benchmark, camera included, so the difference between the two is
  // mainly the cost of the pass and its rasterizing.
  Bench b;
  for (auto _ : state) {
    VkeUiEvolve(kForm);
    VkeUiRender(kForm);
  }
}
BENCHMARK(BM_UiMenuInterface)->Unit(benchmark::kMicrosecond);

}  // namespace
