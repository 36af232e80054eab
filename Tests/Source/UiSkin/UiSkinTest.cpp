// User-interface skins: the nine cells over the draw log (rectangles, offsets, coordinates,
// colour and depth), the map resolved at each draw, and records that fail to load.
#include <gtest/gtest.h>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwIm2D.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/UiSkin/UiSkin.h"
#include "Source/World/World.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrUiSkin.h"

namespace {

// Loads one solid texture and one skin that refers to it, draws the skin into a rectangle and
// checks the logged strips. Each test fills a record with Io, alters it if needed, loads it with
// Load and calls Draw, which leaves just that drawing in the log. The nine strips run row by row
// from the top left, so index 4 is the centre and 8 the bottom right. Both members have fixed
// identifiers, so a test that loads a second skin unloads the first.
constexpr uint32_t kMap = 0x520, kSkin = 0x521;

class UiSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    VkiWorldMbrDestroyAll();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiUiSkinModuleBoot();
    // The map is loaded before any skin, and before the log is switched on.
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = kMap;
    MbrMapRecord(m, io, MbrPiTexDictChunk({MbrPiTextureSolid("skin", 16, 16, {200, 100, 50, 255})}));
    ASSERT_NE(MemberBytesLoad(kMap, m.Bytes()), 0u);
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }
  // The skin's reference list: 0 the map, 1 an identifier that is not loaded.
  static uint32_t Load(MbrUiSkinIo io) {
    // Overwrites whatever identifier the caller gave, so every skin here is loaded as kSkin.
    io.guid = kSkin;
    MbrMember m(VKE_MODULE_ID_UISKIN);
    m.RefList({kMap, 0x7ABC});
    MbrUiSkinRecord(m, io);
    return MemberBytesLoad(kSkin, m.Bytes());
  }
  // A skin with the same border on all sides, using map reference 0 and texture coordinates for a
  // 16 x 16 image. The four colour values differ, so a mixed-up channel would show.
  static MbrUiSkinIo Io(float border) {
    MbrUiSkinIo io;
    io.mapId = 0;
    io.color = {10, 20, 30, 40};
    for (float& b : io.borders) b = border;
    MbrUiSkinGridUv(io, 16, 16);
    return io;
  }
  void Draw(UiRect_ r) {
    pass_.Begin();
    // Cleared inside the pass, so that index 0 is the skin's first cell.
    RwHostDrawLogClear();
    UiSkinRender(kSkin, &r);
    pass_.End();
  }

  TestPass pass_{640, 480};
};

// Each cell is a strip (x, y), (x, y + h), (x + w, y), (x + w, y + h), half a pixel in.
void ExpectCell(int cell, float x, float y, float w, float h) {
  // Checked before the entry is fetched, since a missing one could not be read. A fatal failure
  // leaves this helper but not the test that called it.
  ASSERT_LT(cell, RwHostDrawLogCount());
  const RwDrawLogEntry* e = RwHostDrawLogGet(cell);
  ASSERT_EQ(e->primType, rwPRIMTYPETRISTRIP);
  ASSERT_EQ(e->numVertices, 4);
  // Left top, left bottom, right top, right bottom. The comparison is exact, as these whole and
  // half values have no rounding.
  const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y, y + h};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e->vertices[i].x, xs[i] + 0.5f) << "cell " << cell << " vertex " << i;
    EXPECT_EQ(e->vertices[i].y, ys[i] + 0.5f) << "cell " << cell << " vertex " << i;
  }
}

TEST_F(UiSkinTest, NineCellsInOrder) {
  // A load returns more than a success flag: this record gives 5 + 1 + 4 + 8 + 1 + 180 = 199,
  // while a failed load gives 0.
  ASSERT_EQ(Load(Io(4)), 5u + 1u + 4u + 2u * 4u + 1u + 180u);
  Draw({10, 20, 100, 30});
  ASSERT_EQ(RwHostDrawLogCount(), 9);
  // With borders of 4 the centre is 100 - 8 = 92 wide and 30 - 8 = 22 high. The right column
  // starts at 10 + 100 - 4 = 106 and the bottom row at 20 + 30 - 4 = 46.
  const float cells[9][4] = {{10, 20, 4, 4},  {14, 20, 92, 4},  {106, 20, 4, 4},
                             {10, 24, 4, 22}, {14, 24, 92, 22}, {106, 24, 4, 22},
                             {10, 46, 4, 4},  {14, 46, 92, 4},  {106, 46, 4, 4}};
  for (int c = 0; c < 9; ++c) ExpectCell(c, cells[c][0], cells[c][1], cells[c][2], cells[c][3]);
  const RwDrawLogEntry* centre = RwHostDrawLogGet(4);
  EXPECT_EQ(centre->vertices[0].x, 14.5f);
  EXPECT_EQ(centre->vertices[0].y, 24.5f);
  EXPECT_EQ(centre->vertices[3].x, 106.5f);
  EXPECT_EQ(centre->vertices[3].y, 46.5f);
  for (int c = 0; c < 9; ++c) {
    const RwDrawLogEntry* e = RwHostDrawLogGet(c);
    // All nine cells share the map's raster, the near depth and the skin's colour.
    EXPECT_EQ(e->raster, VkeMapRasterGet(kMap));
    EXPECT_EQ(e->vertices[0].z, RwIm2DGetNearScreenZ());
    EXPECT_EQ(e->vertices[2].color.green, 20);
    EXPECT_EQ(e->vertices[3].color.alpha, 40);
  }
}

TEST_F(UiSkinTest, BordersZeroAndBordersWiderThanTheRectangle) {
  ASSERT_NE(Load(Io(0)), 0u);
  Draw({10, 20, 100, 30});
  // Cells without area are still submitted, so the count stays nine and the indices keep their
  // meaning.
  ASSERT_EQ(RwHostDrawLogCount(), 9);
  for (int c = 0; c < 9; ++c)
    if (c != 4) {
      const RwDrawLogEntry* e = RwHostDrawLogGet(c);
      // Vertices 0 and 3 are opposite corners, so an equal x or y means no width or no height.
      const bool flat = e->vertices[0].x == e->vertices[3].x || e->vertices[0].y == e->vertices[3].y;
      EXPECT_TRUE(flat) << "cell " << c << " has no area";
    }
  ExpectCell(4, 10, 20, 100, 30);
  // Borders 20 over a 30 x 30 rectangle: the inner size is -10, drawn as computed.
  VkiWorldMbrUnload(kSkin);
  ASSERT_NE(Load(Io(20)), 0u);
  Draw({0, 0, 30, 30});
  // The centre starts at 20 and runs back to 10, as 30 - 2 * 20 = -10; the size is not clamped to
  // zero.
  ExpectCell(4, 20, 20, -10, -10);
  // The last corner keeps its full size of 20 and starts at 30 - 20 = 10, so it overlaps the
  // first.
  ExpectCell(8, 10, 10, 20, 20);
}

TEST_F(UiSkinTest, EachCellsCoordinatesLandOnItsCorners) {
  MbrUiSkinIo io = Io(4);
  // Two pairs for each of nine cells, all different, so a pair used for the wrong cell cannot
  // match.
  for (int i = 0; i < 18; ++i) io.uv[i] = {float(i) * 0.01f, float(i) * 0.02f};
  ASSERT_NE(Load(io), 0u);
  Draw({0, 0, 50, 50});
  ASSERT_EQ(RwHostDrawLogCount(), 9);
  for (int c = 0; c < 9; ++c) {
    const RwDrawLogVertex* v = RwHostDrawLogGet(c)->vertices;
    // Cell c takes its top left from pair 2c and its bottom right from 2c + 1; cell 4 uses pairs 8
    // and 9. The other two corners combine the two.
    const RwV2d a = io.uv[c * 2], b = io.uv[c * 2 + 1];
    EXPECT_EQ(v[0].u, a.x);
    EXPECT_EQ(v[0].v, a.y);
    EXPECT_EQ(v[1].u, a.x);
    EXPECT_EQ(v[1].v, b.y);
    EXPECT_EQ(v[2].u, b.x);
    EXPECT_EQ(v[2].v, a.y);
    EXPECT_EQ(v[3].u, b.x);
    EXPECT_EQ(v[3].v, b.y);
  }
}

// The map is looked up at each draw: a reference that resolves to nothing, or a map unloaded
// since, draws untextured in the skin's colour.
TEST_F(UiSkinTest, AnUnresolvedMapDrawsUntextured) {
  MbrUiSkinIo io = Io(2);
  // Entry 1 of the reference list is the identifier that is not loaded. The skin itself loads all
  // the same.
  io.mapId = 1;
  ASSERT_NE(Load(io), 0u);
  Draw({0, 0, 40, 40});
  ASSERT_EQ(RwHostDrawLogCount(), 9);
  EXPECT_EQ(RwHostDrawLogGet(0)->raster, 0u);
  io.mapId = 5;  // outside the list
  // The identifier has to be free before the changed record is loaded under it.
  VkiWorldMbrUnload(kSkin);
  ASSERT_NE(Load(io), 0u);
  Draw({0, 0, 40, 40});
  ASSERT_EQ(RwHostDrawLogCount(), 9);
  EXPECT_EQ(RwHostDrawLogGet(8)->raster, 0u);
  Draw({0, 0, 40, 40});
  // With borders of 2 the centre spans 2 to 38, so this pixel lies inside it.
  EXPECT_EQ(pass_.Pixel(20, 20).red, 10) << "the skin's colour, untextured";
}

TEST_F(UiSkinTest, UnloadedSkinsDrawNothingAndShortRecordsFail) {
  // No skin has been loaded yet, so the identifier finds nothing.
  Draw({0, 0, 10, 10});
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  MbrMember m(VKE_MODULE_ID_UISKIN);
  // The record ends after two floats, well before its coordinates. The load gives 0 and leaves
  // nothing registered.
  m.Record(VKE_MODULE_ID_UISKIN).U32(kSkin).S32(-1).S32(-1).U32(0).F32(1).F32(1);
  EXPECT_EQ(MemberBytesLoad(kSkin, m.Bytes()), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kSkin), nullptr);
  UiRect_ r = {0, 0, 10, 10};
  // The identifier is loaded here, so it is the member's kind that stops the drawing.
  UiSkinRender(kMap, &r);  // a map is no skin
  EXPECT_EQ(RwHostDrawLogCount(), 0);
}

}  // namespace
