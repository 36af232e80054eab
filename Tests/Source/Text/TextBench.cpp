// A full screen of text: a dictionary string of 2400 characters in a 640 x 480 area limited to its
// lines (advance 8, line height 16: 30 lines of 80), rebuilt, drawn in a steady frame, and the
// rasterizer's share of that frame alone.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Text/TextLocal.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrDict.h"
#include "Tools/MbrWriter/MbrFont.h"
#include "Tools/MbrWriter/MbrText.h"

namespace {

// Times three stages of the same text: laying it out, drawing it unchanged, and the bare primitive
// call. A Screen builds the whole scene from records in memory and keeps a camera update open
// until it is destroyed. Each benchmark makes its own Screen before its timed loop, so the setup
// is not measured.
constexpr uint32_t kMap = 0x600, kFont = 0x601, kState = 0x602, kDict = 0x603, kText = 0x604;

// The rasters, camera and frame are initialized where they are declared at the bottom, which
// happens before the constructor body runs, so the body can attach them.
struct Screen {
  Screen() {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiFontModuleBoot();
    VkiDictModuleBoot();
    VkiTextModuleBoot();
    Members();
    RwCameraSetRaster(camera, image);
    RwCameraSetZRaster(camera, depth);
    RwCameraSetFrame(camera, frame);
    RwV2d window = {1.0f, 0.75f};
    RwCameraSetViewWindow(camera, &window);
    RwCameraBeginUpdate(camera);
    VkiRenderStateReset();
  }
  // The update is closed first, and the camera is destroyed before the frame and rasters attached
  // to it.
  ~Screen() {
    RwCameraEndUpdate(camera);
    VkiWorldMbrDestroyAll();
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(image);
    RwRasterDestroy(depth);
  }
  // The order matters: the font refers to the map, a dictionary loaded without a current font gets
  // no strings, and the text refers to the dictionary and the state bundle.
  void Members() {
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kState;
    bundle.State(9, rwFILTERNEAREST).State(12, 1).State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA);
    MbrRenderStateRecord(b, bundle);
    MemberBytesLoad(kState, b.Bytes());
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo mapIo;
    mapIo.guid = kMap;
    MbrMapRecord(map, mapIo, MbrPiTexDictChunk({MbrPiTextureSolid("atlas", 128, 96, {255, 255, 255, 255})}));
    MemberBytesLoad(kMap, map.Bytes());
    MbrFontIo font;
    font.guid = kFont;
    font.mapId = 0;
    font.styles = {{1, 0, 16.0f}};
    // 16 columns of 8 fill the width of 128, and 95 glyphs need 6 rows of 16, exactly the height
    // of 96.
    MbrFontGrid grid{128, 96, 8, 16, 16, 32, 95, 8.0f};
    font.glyphs = MbrFontGridGlyphs(grid);
    MbrMember f(VKE_MODULE_ID_FONT);
    f.RefList({kMap});
    MbrFontRecord(f, font);
    MemberBytesLoad(kFont, f.Bytes());
    std::string s;
    while (s.size() < 2400) s += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    // The sentence has 57 characters, so the loop stops at 43 copies, or 2451, and this trims the
    // excess.
    s.resize(2400);
    MbrDictLang lang;
    MbrDictLangString(lang, s, 0);
    MbrMember d(VKE_MODULE_ID_DICT);
    MbrDictRecord(d, kDict, -1, {lang});
    MemberBytesLoad(kDict, d.Bytes());
    MbrMember t(VKE_MODULE_ID_TEXT);
    t.RefList({kDict, kState});
    MbrTextIo io;
    io.guid = kText;
    io.dictId = 0;
    io.stateId = 1;
    io.width = 640;
    io.height = 480;
    io.flags = TEXT_FLAG_VISIBLE | TEXT_FLAG_AREA | TEXT_LINES_LIMIT;
    MbrTextRecord(t, io);
    MemberBytesLoad(kText, t.Bytes());
  }

  RwRaster* image = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
};

void TextRebuild(benchmark::State& state) {
  Screen screen;
  VkiTextRec_* text = TextGet(kText);
  for (auto _ : state) {
    // Set again on every pass so that each iteration does a full rebuild.
    text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
    TextUpdate(text);
  }
  state.counters["lines"] = VkeTextHeightMaxGet(kText) / 16;
  // A glyph is a quad of 4 vertices, so this reports the characters laid out.
  state.counters["chars"] = text->geometryRec.vertCnt / 4;
}

void TextSteadyFrame(benchmark::State& state) {
  Screen screen;
  // Does the pending layout outside the timed loop.
  VkeTextRender(kText);
  for (auto _ : state) VkeTextRender(kText);
}

void TextRasterizerShare(benchmark::State& state) {
  Screen screen;
  VkeTextRender(kText);
  // The reference stays good because nothing rebuilds the text during the loop.
  const VkiTextGeometryRec_& g = TextGet(kText)->geometryRec;
  for (auto _ : state)
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, g.vertArr, g.vertCnt, g.vertIndexArr, g.vertIndexCnt);
}

BENCHMARK(TextRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextSteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextRasterizerShare)->Unit(benchmark::kMicrosecond);

}  // namespace
