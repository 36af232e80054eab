// Forms for the user-interface tests: skins of distinct colours, texts in a grid font, a callback
// script that logs its calls, a stand-in sound, a form built with the writer over a fixed
// reference list, and a reader of the skins drawn from the draw log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lua/lua.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRenderState.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Input/Input.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellMemLocal.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Text/Text.h"
#include "Source/Ui/Ui.h"
#include "Source/Ui/UiLocal.h"
#include "Source/UiSkin/UiSkin.h"
#include "Source/World/World.h"
#include "Tests/Source/Input/InputTestFixture.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrFont.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrText.h"
#include "Tools/MbrWriter/MbrUi.h"
#include "Tools/MbrWriter/MbrUiSkin.h"

namespace uitest {

// Builds a small engine world before each test and takes it down afterwards. SetUp boots the
// modules and LoadBase loads the shared members, after which a test makes controls, passes them
// through FormIo and FormLoad, and reads the live records with Form and Ctrl. Render draws the
// form in a pass, and SkinsDrawn turns the draw log back into skin numbers and rectangles by
// colour. Sounds go to a list in C++ and script callbacks to a Lua table, which Calls empties as
// it reads. The engine state is global, so one test's leftovers must be cleared before the next.
constexpr uint32_t kForm = 0x700, kState = 0x701, kScript = 0x702, kSound = 0x703, kAtlas = 0x704,
                   kFont = 0x705, kMissing = 0x7ABC;
// The red channel carries k, which is how a drawn strip is traced back to its skin.
constexpr uint32_t kSkin0 = 0x710;  // skins 0x710 to 0x71F, skin k coloured (k, 0, 77, 255)
constexpr uint32_t kText0 = 0x730;  // texts 0x730 to 0x73F
constexpr int32_t kSkins = 16, kTexts = 16;
// The blue value that tells a skin's strips from other drawing in the log; other test colours
// should keep off it.
constexpr uint8_t kSkinMark = 77;

// Reference indices of the form's list.
constexpr int32_t kRefState = 0, kRefScript = 1, kRefSound = 2, kRefMissing = 3, kRefEmpty = 4,
                  kRefEmpty2 = 5;
constexpr int32_t kRefSkin0 = 6;                   // skin k at 6 + k
// Follows the number of skins: 6 + 16 = 22. Refs must push its entries in the same order.
constexpr int32_t kRefText0 = kRefSkin0 + kSkins;  // text k at 22 + k
// Turns a skin number into the list index a control stores, so skin 1 is 7. The number is not
// checked against kSkins.
inline int32_t SkinRef(int32_t k) {
  return kRefSkin0 + k;
}
inline int32_t TextRef(int32_t k) {
  return kRefText0 + k;
}

// Screen position and size in whole pixels, with the half-pixel offset of the drawing already
// removed.
struct SkinDrawn {
  int32_t skin;  // k of skin 0x710 + k
  float x, y, w, h;
};

// The three arguments of one call to the script's callback, in order.
struct Call {
  int32_t id, a, b;
  bool operator==(const Call& o) const { return id == o.id && a == o.a && b == o.b; }
};

struct Sound {
  uint32_t guid;
  float volume, pitch, pan;
};

// A static inside an inline function gives one list for the whole program, whichever source file
// includes the header. SetUp clears it.
inline std::vector<Sound>& Sounds() {
  static std::vector<Sound> s;
  return s;
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    InputFixture::Boot();
    // Removes members left by an earlier test before the modules boot again.
    VkiWorldMbrDestroyAll();
    VkiScriptShellBoot();
    VkiScriptModuleBoot();
    VkiRttiModuleBoot();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiFontModuleBoot();
    VkiDictModuleBoot();
    VkiTextModuleBoot();
    VkiUiSkinModuleBoot();
    VkiUiModuleBoot();
    VkiUiModuleRegister();
    // These globals outlive a test, so default skins and volume are put back here.
    uiGlobals.skinDefaults = {};
    uiGlobals.globalVolume = 1.0f;
    Sounds().clear();
    // The lambda captures nothing and reaches the list through Sounds(). It records the request
    // and returns -1 without playing anything.
    UiSoundPlaySet([](uint32_t g, float v, float p, float n) {
      Sounds().push_back({g, v, p, n});
      return -1;
    });
    // Needs all the modules booted, and runs before the log is enabled so that loading leaves no
    // entries in it.
    LoadBase();
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    // Takes the recorder out again, as well as a frame time callback that a test may have set.
    UiSoundPlaySet(nullptr);
    VkiClockFrameTimeGetCallbackSet(nullptr);
    // Members go while the script state and the shell still exist, and those are shut down after
    // them.
    VkiWorldMbrDestroyAll();
    VkiScriptShellQuit();
    InputFixture::Quit();
    ShellScreenDestroy();
    ShellQuitRw();
  }

  // Loads a member and names its identifier if that fails. The assertion returns from Put alone,
  // so the caller carries on.
  static void Put(uint32_t guid, const MbrMember& m) {
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u) << guid;
  }

  // The glyph atlas of the sample disc, cut into a grid font; `advance` pixels a character.
  static void FontLoad(float advance) {
    MbrPiTexture t;
    t.name = "font5x7";
    // The reader allocates the pixels and fills in the width and height; the buffer belongs to the
    // caller until RwFree.
    RwUInt8* rgba =
        RwPngRead((std::string(VK_SOURCE_DIR) + "/Data/sample/font5x7.png").c_str(), &t.width, &t.height);
    ASSERT_NE(rgba, nullptr);
    // Four bytes a pixel with no padding between rows. The assign below copies the pixels, so the
    // buffer can be freed straight after.
    t.stride = t.width * 4;
    t.pixels.assign(rgba, rgba + size_t(t.stride) * size_t(t.height));
    RwFree(rgba);
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo mapIo;
    mapIo.guid = kAtlas;
    MbrMapRecord(map, mapIo, MbrPiTexDictChunk({t}));
    // The map is loaded before the font that refers to it.
    Put(kAtlas, map);
    MbrFontIo font;
    font.guid = kFont;
    // An index into the font's own reference list, whose entry 0 is the atlas.
    font.mapId = 0;
    font.styles = {{1, 0, 10.0f}};
    MbrFontGrid grid;
    // 128 / 8 gives the 16 columns; 95 glyphs take six rows of 10, or 60 of the 64 pixels of
    // height.
    grid.atlasW = 128;
    grid.atlasH = 64;
    grid.cellW = 8;
    grid.cellH = 10;
    grid.columns = 16;
    grid.count = 95;
    // Independent of the cell width: the default of 10 is wider than the 8-pixel cell, and it
    // makes text widths ten times the length.
    grid.advance = advance;
    font.glyphs = MbrFontGridGlyphs(grid);
    MbrMember f(VKE_MODULE_ID_FONT);
    f.RefList({kAtlas});
    MbrFontRecord(f, font);
    Put(kFont, f);
  }

  // A skin member: borders 0 unless given, untextured unless a map is given.
  static void SkinLoad(uint32_t guid, RwRGBA color, float border = 0.0f, uint32_t map = 0,
                       float texSize = 1.0f) {
    MbrMember m(VKE_MODULE_ID_UISKIN);
    // Without a map the second entry is 0, and mapId is then -1, so the skin does not point at it.
    m.RefList({kState, map});
    MbrUiSkinIo io;
    io.guid = guid;
    io.stateId = 0;
    io.mapId = map != 0 ? 1 : -1;
    io.color = color;
    for (float& b : io.borders) b = border;
    MbrUiSkinGridUv(io, texSize, texSize);
    MbrUiSkinRecord(m, io);
    Put(guid, m);
  }

  // Virtual so that a derived fixture can change the metrics. LoadBase runs from SetUp, after
  // construction, so the override is the one called.
  virtual float FontAdvance() const { return 10.0f; }
  virtual void SkinsLoad() {
    for (int32_t k = 0; k < kSkins; ++k) SkinLoad(kSkin0 + k, {uint8_t(k), 0, kSkinMark, 255});
  }

  // Loads the render state first, since the skins and texts refer to it, then the sound, script,
  // font, skins and texts.
  void LoadBase() {
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kState;
    bundle.State(2, rwTEXTUREADDRESSCLAMP).State(9, rwFILTERNEAREST).State(12, 1);
    bundle.State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA);
    MbrRenderStateRecord(b, bundle);
    Put(kState, b);
    MbrMember sound(VKE_MODULE_ID_RTTI);  // any loaded member stands for a sound here
    MbrRttiRecord(sound, kSound, -1);
    Put(kSound, sound);
    // The function name carries the script's identifier, 0702. The loop finds the first free slot,
    // so with two calls stored k ends at 3. A test can define onCall to act in the middle of a
    // callback.
    const std::string entry =
        "calls = {} function f0702(id, a, b) local k = 1 while calls[k] do k = k + 1 end calls[k] = {id, a, "
        "b} if onCall then onCall(id, a, b) "
        "end end";
    MbrMember s(VKE_MODULE_ID_SCRIPT);
    s.Record(VKE_MODULE_ID_SCRIPT)
        .U8(1)
        .U32(kScript)
        .S32(-1)
        .U32(uint32_t(entry.size()))
        .Append(entry.data(), entry.size());
    Put(kScript, s);
    FontLoad(FontAdvance());
    SkinsLoad();
    // The texts start without a string; StrSet gives one later.
    for (int32_t k = 0; k < kTexts; ++k) {
      MbrMember m(VKE_MODULE_ID_TEXT);
      m.RefList({kState});
      MbrTextIo io;
      io.guid = kText0 + k;
      io.stateId = 0;
      MbrTextRecord(m, io);
      Put(kText0 + k, m);
    }
  }

  // The form's reference list: the bundle, the script, the sound, a missing member, two empty
  // slots, the skins and the texts.
  static std::vector<uint32_t> Refs() {
    // The order has to match the kRef constants: fixed entries 0 to 5, skins 6 to 21, texts 22 to
    // 37.
    std::vector<uint32_t> refs = {kState, kScript, kSound, kMissing, 0, 0};
    for (int32_t k = 0; k < kSkins; ++k) refs.push_back(kSkin0 + k);
    for (int32_t k = 0; k < kTexts; ++k) refs.push_back(kText0 + k);
    return refs;
  }
  // Fills in a form that uses the shared state, script and sound. The controls keep their order,
  // which becomes their index.
  static MbrUiIo FormIo(std::vector<MbrUiCtrl> controls, int32_t tabCount = 3) {
    MbrUiIo io;
    io.guid = kForm;
    io.stateId = kRefState;
    io.callbackId = kRefScript;
    io.tabSoundId = kRefSound;
    io.tabCount = tabCount;
    io.controls = std::move(controls);
    return io;
  }
  static MbrData FormBytes(const MbrUiIo& io) {
    MbrMember m(VKE_MODULE_ID_UI);
    m.RefList(Refs());
    MbrUiRecord(m, io);
    return m.Bytes();
  }
  // Returns 0 if the load fails. Form and Ctrl can be used after it has succeeded.
  static uint32_t FormLoad(const MbrUiIo& io) { return MemberBytesLoad(kForm, FormBytes(io)); }
  static UiRec_* Form() { return UiGet(kForm); }
  template <typename T>
  static T* Ctrl(int32_t index) {
    // An unchecked cast: T must be the record type of that control, and the index must lie within
    // the form.
    return reinterpret_cast<T*>(Form()->objList[index]);
  }

  // rect holds left, top, width and height and must have four values.
  static MbrUiCtrl Make(int32_t type, int32_t id, std::vector<float> rect, int32_t tab = 0) {
    MbrUiCtrl c = MbrUiCtrlMake(type);
    c.Set("id", id);
    c.Set("left", rect[0]);
    c.Set("top", rect[1]);
    c.Set("width", rect[2]);
    c.Set("height", rect[3]);
    c.Set("tabOrder", tab);
    return c;
  }

  static void StrSet(int32_t text, const char* s) { VkeTextStrCstmSet(kText0 + text, s, 0); }

  // The callback's calls so far, then cleared.
  static std::vector<Call> Calls() {
    lua_State* L = VkiScriptStateGet();
    std::vector<Call> out;
    lua_getglobal(L, "calls");
    // Lua arrays start at 1, and the first entry that is no table ends the walk. If calls is not a
    // table the result is empty.
    for (int i = 1; lua_istable(L, -1); ++i) {
      lua_rawgeti(L, -1, i);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      int32_t v[3];
      for (int k = 0; k < 3; ++k) {
        // Each value pushed moves the entry one place down, so it sits at -1, -2 and -3 in turn.
        lua_rawgeti(L, -1 - k, k + 1);
        v[k] = int32_t(lua_tonumber(L, -1));
      }
      // Three values and the entry itself.
      lua_pop(L, 4);
      out.push_back({v[0], v[1], v[2]});
    }
    lua_pop(L, 1);
    // A fresh table clears the record, so the next Calls returns what came after this one.
    lua_newtable(L);
    lua_setglobal(L, "calls");
    return out;
  }

  // The skins drawn since the log was cleared: runs of nine strips in a skin's marked colour.
  static std::vector<SkinDrawn> SkinsDrawn() {
    std::vector<SkinDrawn> out;
    // A skin is nine entries, so the walk stops when fewer than nine are left.
    for (int32_t i = 0; i + 8 < RwHostDrawLogCount();) {
      const RwDrawLogEntry* e = RwHostDrawLogGet(i);
      if (e->primType != rwPRIMTYPETRISTRIP || e->numVertices != 4 ||
          e->vertices[0].color.blue != kSkinMark) {
        // Not the start of a skin, such as a glyph or an unmarked shape: move on by one entry.
        ++i;
        continue;
      }
      // The ninth strip is the bottom right cell, and its last vertex is the far corner of the
      // whole skin.
      const RwDrawLogEntry* last = RwHostDrawLogGet(i + 8);
      // Drawing places vertices half a pixel in; a skin at 10 is logged at 10.5.
      const float x = e->vertices[0].x - 0.5f, y = e->vertices[0].y - 0.5f;
      out.push_back(
          {e->vertices[0].color.red, x, y, last->vertices[3].x - 0.5f - x, last->vertices[3].y - 0.5f - y});
      // Steps over the whole skin, so its other eight strips are not taken for new ones.
      i += 9;
    }
    return out;
  }

  // One drawing of the form inside a pass, the log cleared first.
  std::vector<SkinDrawn> Render() {
    pass_.Begin();
    // Cleared after Begin, so that anything the pass itself draws at its start is not counted.
    RwHostDrawLogClear();
    VkeUiRender(kForm);
    pass_.End();
    return SkinsDrawn();
  }

  // Blocks in use in the shell's pool, or 0 when there is none. A test can compare two readings to
  // see whether memory came back.
  static uint32_t HeapBlocks() {
    return shellMemPoolHdrPtr != nullptr ? shellMemPoolHdrPtr->allocatedQty : 0;
  }

  TestPass pass_{640, 480};
};

}  // namespace uitest
