// The screen quad: placement setters, texture coordinates per frame and rectangle, rotation,
// disabled drawing, and a golden image of a map drawn from a member file.
#include <gtest/gtest.h>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwRaster.h"
#include "Tests/Source/Map/MapTestMembers.h"
#include "Tests/Source/Map/MapTestPass.h"

namespace {

// Draws maps as textured quads and checks what reaches the renderer. Until the last case, the
// tests read the host draw log: the fixture loads a 64 x 256 map of four 64 x 64 frames, empties
// the log and opens a camera pass, then a test sets placement, frame, angle or colour and inspects
// the four logged vertices. Drawn expects a single logged strip, so a test that draws again clears
// the log first. The last case builds its own map and reads rendered pixels instead.
constexpr uint32_t kMap = 0x400;

class MapQuadTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("quad", 64, 256, {255, 255, 255, 255})});
    ASSERT_NE(MemberBytesLoad(kMap, MapMemberBytes(MapIo(kMap, 4), chunk)), 0u);
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
    pass_.Begin();
  }
  void TearDown() override {
    // The pass closes before the world is emptied; the destructor's own End then finds it closed
    // and does nothing more.
    pass_.End();
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    MapTest::TearDown();
  }
  // The one strip the last draw logged.
  static const RwDrawLogEntry& Drawn() {
    EXPECT_EQ(RwHostDrawLogCount(), 1);
    const RwDrawLogEntry* e = RwHostDrawLogGet(RwHostDrawLogCount() - 1);
    EXPECT_EQ(e->primType, rwPRIMTYPETRISTRIP);
    EXPECT_EQ(e->numVertices, 4);
    return *e;
  }
  // Corners come in strip order: top left, bottom left, top right, bottom right.
  static void ExpectCorners(const RwDrawLogEntry& e, const RwV2d (&xy)[4]) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(e.vertices[i].x, xy[i].x, 1e-4f) << i;
      EXPECT_NEAR(e.vertices[i].y, xy[i].y, 1e-4f) << i;
    }
  }
  TestPass pass_{32, 24};
};

TEST_F(MapQuadTest, PositionSettersKeepCentreAndTopLeftInStepButScaleDoesNot) {
  RwV2d scale = {2, 1}, centre = {100, 100};
  VkeMapScaleSet(kMap, &scale);
  VkeMapPosCenterSet(kMap, &centre);
  // Half the drawn size off the centre: 100 - 64 x 2 / 2 = 36 across, 100 - 64 x 1 / 2 = 68 down.
  EXPECT_EQ(VkeMapPosLeftTopGet(kMap)->x, 36.0f);
  EXPECT_EQ(VkeMapPosLeftTopGet(kMap)->y, 68.0f);
  RwV2d bigger = {3, 3};
  VkeMapScaleSet(kMap, &bigger);
  // A new scale does not recompute the corner, which would be 100 - 96 = 4 at scale 3.
  EXPECT_EQ(VkeMapPosLeftTopGet(kMap)->x, 36.0f);
  // Setting the corner derives the centre from the scale in force, so 2 x 1 is put back first.
  VkeMapScaleSet(kMap, &scale);
  RwV2d leftTop = {0, 0};
  VkeMapPosLeftTopSet(kMap, &leftTop);
  EXPECT_EQ(VkeMapPosCenterGet(kMap)->x, 64.0f);
  EXPECT_EQ(VkeMapPosCenterGet(kMap)->y, 32.0f);

  RwRect fit = {10, 20, 128, 32};
  // Scale comes from one frame's size, 128 / 64 = 2 and 32 / 64 = 0.5, and the centre from the
  // rectangle's middle, 10 + 64 = 74 and 20 + 16 = 36.
  VkeMapRectFit(kMap, &fit);
  EXPECT_EQ(VkeMapScaleGet(kMap)->x, 2.0f);
  EXPECT_EQ(VkeMapScaleGet(kMap)->y, 0.5f);
  EXPECT_EQ(VkeMapPosCenterGet(kMap)->x, 74.0f);
  EXPECT_EQ(VkeMapPosCenterGet(kMap)->y, 36.0f);
  EXPECT_EQ(VkeMapPosLeftTopGet(kMap)->x, 0.0f);  // untouched by the fit
  VkeMapRender(kMap);
  ExpectCorners(Drawn(), {{10, 20}, {10, 52}, {138, 20}, {138, 52}});
}

TEST_F(MapQuadTest, FrameAndRectangleChooseTheTextureCoordinates) {
  struct Case {
    int32_t frame;
    float v0, v1;
  } cases[] = {{0, 0, 0.25f}, {2, 0.5f, 0.75f}, {5, 1.25f, 1.5f}};
  // v runs from frame / 4 to (frame + 1) / 4. Frame 5 is past the last, yet is neither clamped nor
  // wrapped.
  for (const Case& c : cases) {
    VkeMapFrameSet(kMap, c.frame);
    EXPECT_EQ(VkeMapFrameGet(kMap), c.frame);
    RwHostDrawLogClear();
    VkeMapRender(kMap);
    const RwDrawLogEntry& e = Drawn();
    const float u[4] = {0, 0, 1, 1}, v[4] = {c.v0, c.v1, c.v0, c.v1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(e.vertices[i].u, u[i]) << c.frame << " vertex " << i;
      EXPECT_EQ(e.vertices[i].v, v[i]) << c.frame << " vertex " << i;
    }
    EXPECT_EQ(e.raster, VkeMapRasterGet(kMap));
  }
  RwHostDrawLogClear();
  RwRect texels = {16, 32, 32, 16};  // of one 64 x 64 frame; the frame index is not applied
  VkeMapRectRender(kMap, &texels);
  const RwDrawLogEntry& e = Drawn();
  // Texels are divided by the frame's 64 rows, not the texture's 256: v is 32 / 64 to 48 / 64.
  // Frame 5 is still set from the loop and adds nothing.
  const float u[4] = {0.25f, 0.25f, 0.75f, 0.75f}, v[4] = {0.5f, 0.75f, 0.5f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.vertices[i].u, u[i]) << i;
    EXPECT_EQ(e.vertices[i].v, v[i]) << i;
  }
  ExpectCorners(e, {{-32, -32}, {-32, 32}, {32, -32}, {32, 32}});  // the map's own place and size
}

TEST_F(MapQuadTest, AngleTurnsTheCornersAndColourReachesEveryVertex) {
  float angle = 90;
  RwRGBA tint = {10, 20, 30, 40};
  RwV2d centre = {50, 40};
  VkeMapAngleSet(kMap, angle);
  VkeMapColorSet(kMap, &tint);
  VkeMapPosCenterSet(kMap, &centre);
  EXPECT_EQ(VkeMapAngleGet(kMap), 90.0f);
  VkeMapRender(kMap);
  // An offset (x, y) from the centre becomes (y, -x): the top left (-32, -32) turns to (-32, 32)
  // and lands at (18, 72).
  const RwDrawLogEntry& e = Drawn();
  // p1 = (32, 32) turns to (32, -32) and p2 = (32, -32) to (-32, -32).
  ExpectCorners(e, {{18, 72}, {82, 72}, {18, 8}, {82, 8}});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.vertices[i].color.red, 10);
    EXPECT_EQ(e.vertices[i].color.alpha, 40);
  }
}

TEST_F(MapQuadTest, DisabledOrUnloadedMapsSendNothing) {
  VkeMapRenderDisable(kMap);
  VkeMapRender(kMap);
  RwRect r = {0, 0, 8, 8};
  VkeMapRectRender(kMap, &r);
  VkeMapRender(0x4FF);
  VkeMapRectRender(kMap, nullptr);
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  VkeMapRenderEnable(kMap);
  // The same call now draws, so the zero above came from the switch and not from the setup.
  VkeMapRender(kMap);
  EXPECT_EQ(RwHostDrawLogCount(), 1);
  EXPECT_EQ(VkeMapPosCenterGet(0x4FF), nullptr);
  EXPECT_EQ(VkeMapAngleGet(0x4FF), 0.0f);
  EXPECT_EQ(VkeMapFrameQtyGet(0x4FF), 0);
}

// A render-to-map camera's raster destroyed under the map: the quad still goes out, untextured.
TEST_F(MapQuadTest, AStaleRasterDrawsTheQuadUntextured) {
  RwRaster* target = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
  VkiMapRasterSet(kMap, target);
  RwRasterDestroy(target);
  VkeMapRender(kMap);
  EXPECT_EQ(Drawn().raster, 0u);
  RwHostDrawLogClear();
  RwRect texels = {0, 0, 8, 8};
  VkeMapRectRender(kMap, &texels);
  EXPECT_EQ(Drawn().raster, 0u);
  EXPECT_EQ(VkeMapDepthGet(kMap), 0);
}

// A 4 x 4 map of four coloured quadrants, tinted and drawn through its bundle (clamped, nearest)
// over a texel rectangle and then whole.
TEST_F(MapQuadTest, MapFromAMemberFileDrawsItsQuad) {
  MbrPiTexture t;
  t.name = "quadrants";
  t.width = t.height = 4;
  t.stride = 16;
  const RwRGBA colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Halving the coordinates picks the quadrant: x = 1, y = 2 gives 1 x 2 + 0 = 2, blue.
      const RwRGBA& c = colours[(y / 2) * 2 + x / 2];
      t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
    }
  }
  MbrMember b(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo bundle;
  bundle.guid = 0x411;
  bundle.State(2, rwTEXTUREADDRESSCLAMP).State(9, rwFILTERNEAREST);
  MbrRenderStateRecord(b, bundle);
  ASSERT_NE(MemberBytesLoad(0x411, b.Bytes()), 0u);
  MbrMapIo io = MapIo(0x410);
  io.stateId = 0;
  ASSERT_NE(MemberBytesLoad(0x410, MapMemberBytes(io, MbrPiTexDictChunk({t}), {0x411})), 0u);
  ASSERT_NE(VkiWorldMbrGet(0x411), nullptr);

  // Four texels over 12 pixels take 3 pixels each, so the quadrants meet at 2 + 6 = 8.
  RwRect fit = {2, 2, 12, 12};
  RwRGBA tint = {255, 255, 255, 255};
  VkeMapRectFit(0x410, &fit);
  VkeMapColorSet(0x410, &tint);
  VkeMapRender(0x410);
  RwRect whole = {18, 4, 12, 16};
  VkeMapRectFit(0x410, &whole);
  RwRGBA half = {128, 128, 128, 255};
  VkeMapColorSet(0x410, &half);
  RwRect topLeft = {0, 0, 2, 2};  // the red quadrant alone
  VkeMapRectRender(0x410, &topLeft);
  EXPECT_EQ(pass_.Pixel(4, 4).red, 255);
  // Past 8 both ways lies the white quadrant; red and blue together tell it from the other three.
  EXPECT_EQ(pass_.Pixel(12, 12).red, 255);
  EXPECT_EQ(pass_.Pixel(12, 12).blue, 255);
  pass_.ExpectGolden("map_quad");
}

}  // namespace
