// Golden images of texts drawn in the 5 x 7 font of the sample disc (its atlas PNG), nearest
// filtering: nine areas, one per alignment, each wrapping a word it must split, and one text
// limited to the lines its area holds, scaled and kerned.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRenderState.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Source/Text/TextTestMembers.h"
#include "Tools/MbrWriter/MbrRenderState.h"

namespace {

// Draws ten texts over plain boxes in one pass and compares the picture with a stored image. The
// fixture loads a state bundle, the atlas as a map, and a font that cuts the atlas into a glyph
// grid. Every text is a member of its own with consecutive identifiers, which lets the test lay
// them all out first and draw them in a single loop.
constexpr uint32_t kMap = 0x600, kFont = 0x601, kState = 0x602, kFirstText = 0x610;

// If the image cannot be read, the texture comes back without pixels, and SetUp checks the width
// before using it. The decoded buffer belongs to the caller, so it is freed once the pixels are
// copied.
MbrPiTexture AtlasTexture() {
  MbrPiTexture t;
  t.name = "font5x7";
  RwUInt8* rgba =
      RwPngRead((std::string(VK_SOURCE_DIR) + "/Data/sample/font5x7.png").c_str(), &t.width, &t.height);
  if (rgba == nullptr) return t;
  t.stride = t.width * 4;
  t.pixels.assign(rgba, rgba + size_t(t.stride) * size_t(t.height));
  RwFree(rgba);
  return t;
}

class TextGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiFontModuleBoot();
    VkiDictModuleBoot();
    VkiTextModuleBoot();
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kState;
    bundle.State(2, rwTEXTUREADDRESSCLAMP).State(9, rwFILTERNEAREST).State(12, 1);
    bundle.State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA);
    MbrRenderStateRecord(b, bundle);
    ASSERT_NE(MemberBytesLoad(kState, b.Bytes()), 0u);
    MbrPiTexture atlas = AtlasTexture();
    ASSERT_EQ(atlas.width, 128);
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo mapIo;
    mapIo.guid = kMap;
    MbrMapRecord(map, mapIo, MbrPiTexDictChunk({atlas}));
    ASSERT_NE(MemberBytesLoad(kMap, map.Bytes()), 0u);
    MbrFontIo font;
    font.guid = kFont;
    font.mapId = 0;
    font.styles = {{1, 0, 10.0f}};
    // 16 cells of 8 span the width of 128, and 95 glyphs take 6 rows of 10, or 60 of the 64
    // pixels. The advance of 6 is the 5 pixel glyph and a gap of 1.
    MbrFontGrid grid;
    grid.atlasW = 128;
    grid.atlasH = 64;
    grid.cellW = 8;
    grid.cellH = 10;
    grid.columns = 16;
    grid.count = 95;
    grid.advance = 6.0f;
    font.glyphs = MbrFontGridGlyphs(grid);
    MbrMember f(VKE_MODULE_ID_FONT);
    f.RefList({kMap});
    MbrFontRecord(f, font);
    ASSERT_NE(MemberBytesLoad(kFont, f.Bytes()), 0u);
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }

  // A text drawing with the bundle, showing a custom string in its area.
  static uint32_t Text(uint32_t guid, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t align,
                       RwRGBA color, const char* str) {
    MbrMember m(VKE_MODULE_ID_TEXT);
    m.RefList({kState});
    MbrTextIo io;
    io.guid = guid;
    io.stateId = 0;
    io.x = x;
    io.y = y;
    io.color = color;
    MbrTextRecord(m, io);
    // An EXPECT, because the fatal assertions cannot be used in a function that returns a value.
    EXPECT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
    VkeTextStrCstmSet(guid, str, 0);
    VkeTextAreaSet(guid, w, h, align);
    return guid;
  }
  // The area behind a text, untextured, so its alignment shows.
  static void AreaBox(float x, float y, float w, float h) {
    // Strip order: the two top corners, then the two bottom ones, so that the triangles share a
    // diagonal.
    const RwIm2DVertex v[4] = {{x, y, RwIm2DGetNearScreenZ(), 40, 40, 60, 255, 0, 0},
                               {x + w, y, RwIm2DGetNearScreenZ(), 40, 40, 60, 255, 0, 0},
                               {x, y + h, RwIm2DGetNearScreenZ(), 40, 40, 60, 255, 0, 0},
                               {x + w, y + h, RwIm2DGetNearScreenZ(), 40, 40, 60, 255, 0, 0}};
    // Otherwise the box would be drawn with whatever texture was last set.
    VkeRenderStateCurrSet(1, 0);
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  }
};

TEST_F(TextGoldenTest, AlignmentsWrapsAndTheLineLimit) {
  TestPass pass(320, 300);
  pass.Begin();
  const uint32_t aligns[3][3] = {
      {0, TEXT_ALIGN_CENTRE_X, TEXT_ALIGN_RIGHT},
      {TEXT_ALIGN_CENTRE_Y, TEXT_ALIGN_CENTRE_Y | TEXT_ALIGN_CENTRE_X,
       TEXT_ALIGN_CENTRE_Y | TEXT_ALIGN_RIGHT},
      {TEXT_ALIGN_BOTTOM, TEXT_ALIGN_BOTTOM | TEXT_ALIGN_CENTRE_X, TEXT_ALIGN_BOTTOM | TEXT_ALIGN_RIGHT}};
  const RwRGBA colours[3] = {{255, 255, 255, 255}, {255, 220, 80, 255}, {120, 220, 255, 255}};
  uint32_t guid = kFirstText;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Boxes of 96 by 64 are placed 104 and 72 apart, which leaves gaps of 8. The last row ends
      // at 152 + 64 = 216, clear of the wide box at 224.
      const int32_t x = 8 + col * 104, y = 8 + row * 72;
      AreaBox(float(x), float(y), 96, 64);
      Text(guid++, x, y, 96, 64, aligns[row][col], colours[col], "Wrap a supercalifragilistic word");
    }
  }
  AreaBox(8, 224, 304, 60);
  uint32_t limited =
      Text(guid++, 8, 224, 304, 60, TEXT_LINES_LIMIT | TEXT_ALIGN_CENTRE_X, {255, 140, 140, 255},
           "Only three lines of this scaled and kerned text fit in the area, the fourth and "
           "fifth are cut by the limit of lines that the height allows here");
  // Set after the string and area, so the layout has to follow later changes. A line is 10 * 1.5 =
  // 15 high plus 2 of spacing, a pitch of 17: three lines take 49 of the 60 pixels, and a fourth
  // would need 66.
  VkeTextScaleSet(limited, 1.5f);
  VkeTextKernSet(limited, 1.0f, 2.0f);
  // The boxes are already drawn by now, so the texts land on top of them.
  for (uint32_t t = kFirstText; t < guid; ++t) VkeTextRender(t);
  EXPECT_EQ(VkeTextHeightMaxGet(limited), 49);  // 3 lines of pitch 17, less one spacing of 2
  pass.ExpectGolden("text_alignments", "Text");
}

}  // namespace
