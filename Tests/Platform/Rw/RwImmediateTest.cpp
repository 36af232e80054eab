// Immediate mode: input checks, the draw log, culling, flat shading and the depth-buffer rules.
#include <gtest/gtest.h>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "RwTestScene.h"

namespace {

// Checks immediate mode in two ways: by reading single pixels back from a small scene, and by
// inspecting the entries that the draw log keeps for each primitive. Drawing needs a current
// camera, which is missing until an RwTestScene exists, so the scene comes before any draw that
// should succeed. The render states and the log are shared by all draws, so the order of state
// changes and draws matters throughout. This vertex helper takes a depth and leaves the texture
// coordinates at 0.
RwIm2DVertex V2(RwReal x, RwReal y, RwRGBA c, RwReal z = 0.0f) {
  return {x, y, z, c.red, c.green, c.blue, c.alpha, 0, 0};
}

// The log is global, so it is emptied before recording starts, and switched off and emptied again
// afterwards to keep entries from leaking into other tests.
struct LogFixture : ::testing::Test {
  void SetUp() override {
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
  }
};

TEST_F(LogFixture, NothingIsDrawnOutsideAPassAndBadIndicesAreRefused) {
  RwIm2DVertex v[3] = {V2(0, 0, {255, 0, 0, 255}), V2(8, 0, {255, 0, 0, 255}), V2(0, 8, {255, 0, 0, 255})};
  // A precondition of the next check: a camera left current by another test would let the draw
  // through.
  ASSERT_EQ(RwEngineInstance->curCamera, nullptr);
  EXPECT_FALSE(RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 3));
  EXPECT_EQ(RwIm3DTransform(nullptr, 3, nullptr, 0), nullptr);
  RwTestScene scene(16);
  // Three vertices allow the indices 0 to 2, so only the last one is out of range.
  RwImVertexIndex bad[3] = {0, 1, 3};
  EXPECT_FALSE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v, 3, bad, 3));
  EXPECT_FALSE(RwIm2DRenderPrimitive(RwPrimitiveType(9), v, 3));
  RxObjSpace3DVertex w[2] = {{{0, 0, 5}, {0, 0, 0}, {1, 2, 3, 4}, 0, 0},
                             {{1, 0, 5}, {0, 0, 0}, {1, 2, 3, 4}, 0, 0}};
  ASSERT_NE(RwIm3DTransform(w, 2, nullptr, 0), nullptr);
  // Passes the pair 1 and 3. The first is valid, so checking just the first index would miss the
  // fault.
  EXPECT_FALSE(RwIm3DRenderIndexedPrimitive(rwPRIMTYPELINELIST, bad + 1, 2));  // index 3 of 2
  RwIm3DEnd();
  EXPECT_FALSE(RwIm3DRenderPrimitive(rwPRIMTYPELINELIST));  // nothing left after the end
}

TEST_F(LogFixture, EachPrimitiveIsLoggedWithItsVerticesStatesAndCamera) {
  RwTestScene scene(16);
  RwRaster* tex = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDONE);
  // The odd colour sits on vertex 0 alone. The indices 2, 0, 1 put that vertex second, which is
  // why the log is checked for it at position 1.
  RwIm2DVertex v[3] = {V2(1, 1, {9, 8, 7, 6}), V2(9, 1, {0, 0, 0, 255}), V2(1, 9, {0, 0, 0, 255})};
  RwImVertexIndex idx[3] = {2, 0, 1};
  ASSERT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v, 3, idx, 3));
  // Destroyed before the log is read, so the entry holds a handle whose raster is gone.
  RwRasterDestroy(tex);
  RxObjSpace3DVertex w[2] = {{{0, 0, 5}, {0, 0, 0}, {1, 2, 3, 4}, 0, 0},
                             {{1, 0, 5}, {0, 0, 0}, {1, 2, 3, 4}, 0, 0}};
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  m.pos = {0, 1, 0};
  // The tag is copied into entries logged while it is set. The address of the matrix serves merely
  // as a pointer to recognise again in the atomic field.
  RwHostDrawLogTagSet(&m, 2);
  RwIm3DTransform(w, 2, &m, 0);
  RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
  RwIm3DEnd();
  // Without this the global tag would keep the address of a local variable after the test returns.
  RwHostDrawLogTagSet(nullptr, 0);
  // One entry per render call; RwIm3DTransform and RwIm3DEnd add none.
  ASSERT_EQ(RwHostDrawLogCount(), 2);
  const RwDrawLogEntry* a = RwHostDrawLogGet(0);
  EXPECT_EQ(a->mode, RW_DRAWLOG_IM2D);
  EXPECT_EQ(a->numVertices, 3);
  EXPECT_EQ(a->vertices[1].color.red, 9);  // expanded through the indices
  EXPECT_EQ(a->states[rwRENDERSTATESRCBLEND], RwUInt32(rwBLENDONE));
  EXPECT_NE(a->raster, 0u);
  EXPECT_EQ(RwRasterFromHandle(a->raster), nullptr);  // the handle outlives the raster harmlessly
  EXPECT_EQ(a->camera, scene.camera);
  const RwDrawLogEntry* b = RwHostDrawLogGet(1);
  EXPECT_EQ(b->mode, RW_DRAWLOG_IM3D);
  EXPECT_EQ(b->primType, rwPRIMTYPELINELIST);
  EXPECT_EQ(b->matrix.pos.y, 1.0f);
  EXPECT_EQ(b->atomic, &m);
  EXPECT_EQ(b->level, 2);
}

TEST(RwImmediateTest, CullingFollowsScreenWindingAndFlatShadingTakesTheFirstVertex) {
  RwTestScene scene(16);
  RwRGBA red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
  // Screen y grows downwards, so going from the top left to the top right and then to the bottom
  // left is clockwise, which counts as the front.
  RwIm2DVertex clockwise[3] = {V2(0, 0, red), V2(16, 0, blue), V2(0, 16, blue)};
  RwIm2DVertex counter[3] = {V2(0, 0, red), V2(0, 16, blue), V2(16, 0, blue)};
  RwRenderStateSet(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, counter, 3);
  EXPECT_EQ(scene.At(2, 2).red, 0);  // back face culled
  RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, clockwise, 3);
  EXPECT_EQ(RwRGBAPack(scene.At(5, 5)), RwRGBAPack(red));  // flat: the first vertex's colour
  // In a strip, triangle i takes vertex i's colour, also where its winding was swapped.
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
  RwRGBA green = {0, 255, 0, 255}, white = {255, 255, 255, 255};
  // The strip's triangles are 0-1-2 and 1-2-3, split along the line x + y = 16. Pixel (2, 2) lies
  // in the first and takes vertex 0's red; (13, 13) lies in the second and takes vertex 1's green.
  RwIm2DVertex strip[4] = {V2(0, 0, red), V2(0, 16, green), V2(16, 0, blue), V2(16, 16, white)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, strip, 4);
  EXPECT_EQ(RwRGBAPack(scene.At(2, 2)), RwRGBAPack(red));
  EXPECT_EQ(RwRGBAPack(scene.At(13, 13)), RwRGBAPack(green));
}

TEST(RwImmediateTest, DepthTestKeepsTheNearerSurfaceUnlessWritesAreOff) {
  RwTestScene scene(8);
  RwRGBA near = {0, 255, 0, 255}, far = {255, 0, 0, 255};
  auto quad = [](RwRGBA c, RwReal z) {
    RwIm2DVertex v[4] = {V2(0, 0, c, z), V2(0, 8, c, z), V2(8, 0, c, z), V2(8, 8, c, z)};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  };
  quad(near, 0.2f);
  // A smaller z is nearer, so 0.6 fails against the stored 0.2.
  quad(far, 0.6f);
  EXPECT_EQ(RwRGBAPack(scene.At(4, 4)), RwRGBAPack(near));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, 0);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, 0);
  // Drawn over the nearer quad because the test is off, yet the stored depth stays at 0.2 because
  // writes are off as well.
  quad(far, 0.6f);
  EXPECT_EQ(RwRGBAPack(scene.At(4, 4)), RwRGBAPack(far));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, 1);
  // Had the previous quad written its 0.6, this one at 0.3 would pass and turn the pixel green.
  quad(near, 0.3f);  // behind the depth 0.2 still stored: the far colour stays
  EXPECT_EQ(RwRGBAPack(scene.At(4, 4)), RwRGBAPack(far));
}

TEST(RwImmediateTest, AdjacentTrianglesCoverEachPixelOnce) {
  RwTestScene scene(16);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, 1);
  // Adding source to destination makes coverage countable: a pixel hit twice would read 80 and one
  // missed 0, where exactly one hit gives 40.
  RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDONE);
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, rwBLENDONE);
  // All the triangles lie at the same depth, so a depth test could reject a second hit and hide
  // the overlap this test looks for.
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, 0);
  RwRGBA c = {40, 40, 40, 255};
  // A fan of triangles around an off-grid centre: shared edges must not double-blend.
  RwIm2DVertex v[6] = {V2(7.3f, 8.6f, c), V2(0, 0, c),  V2(16, 0, c),
                       V2(16, 16, c),     V2(0, 16, c), V2(0, 0, c)};
  // Six vertices make four triangles around the centre; the last repeats the first corner to close
  // the fan.
  RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, v, 6);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(scene.At(x, y).red, 40) << x << "," << y;
  }
}

}  // namespace

namespace {

TEST(RwImmediateTest, TwoDimensionalPositionsAreScreenPixelsClippedToTheView) {
  RwTestScene scene(16);
  // Created with no size of its own; the sub-raster call below gives it the right half of the
  // scene's raster.
  RwRaster* right = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  RwRect half = {8, 0, 8, 16};
  ASSERT_NE(RwRasterSubRaster(right, scene.colour, &half), nullptr);
  RwCameraSetRaster(scene.camera, right);
  RwRGBA c = {0, 0, 255, 255};
  RwIm2DVertex v[4] = {V2(4, 0, c), V2(4, 16, c), V2(16, 0, c), V2(16, 16, c)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  // The scene's own raster goes back before the view is destroyed, so the camera is not left with
  // a dead one.
  RwCameraSetRaster(scene.camera, scene.colour);
  EXPECT_EQ(scene.At(7, 5).blue, 0);  // left of the view: clipped though the quad starts at 4
  // Positions count from the parent's corner, not the view's. Were they relative to the view, the
  // quad would start at 8 + 4 = 12 and this pixel would stay empty.
  EXPECT_EQ(scene.At(8, 5).blue, 255);
  EXPECT_EQ(scene.At(15, 15).blue, 255);
  RwRasterDestroy(right);
}

}  // namespace
