// Golden images of small scenes through the rasterizer, compared exactly.
#include <gtest/gtest.h>

#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "RwTestScene.h"

namespace {

// Draws small scenes through the 2D and 3D immediate modes into the colour raster of an
// RwTestScene and compares the result with a stored image chosen by name. Each test builds its own
// scene, sets the render states it needs, draws and compares, so the order of draws within a test
// is part of the expected image. Textures are passed to the render state as handles, not pointers,
// and must exist until the draws that use them are done.
RwIm2DVertex V2(RwReal x, RwReal y, RwRGBA c, RwReal u = 0, RwReal v = 0) {
  return {x, y, RwIm2DGetNearScreenZ(), c.red, c.green, c.blue, c.alpha, u, v};
}

// The texture coordinates matter only in the floor test, which passes rwIM3D_VERTEXUV to
// RwIm3DTransform; the other 3D tests leave them at 0.
RxObjSpace3DVertex V3(RwReal x, RwReal y, RwReal z, RwRGBA c, RwReal u = 0, RwReal v = 0) {
  return {{x, y, z}, {0, 0, -1}, c, u, v};
}

const RwRGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};

// An 8 x 8 checker of two colours in the given texture format and depth.
RwRaster* Checker(RwInt32 depth, RwInt32 format, RwRGBA a, RwRGBA b) {
  RwRaster* r = RwRasterCreate(8, 8, depth, rwRASTERTYPETEXTURE | format);
  // At 8 bits or less a pixel holds a palette index, so the colours go into entries 1 and 2. The
  // byte offset of an entry depends on the format, hence the multiplication by the entry size.
  if (depth <= 8) {
    RwUInt8* pal = RwRasterLockPalette(r, rwRASTERLOCKWRITE);
    RwPaletteEntryEncode(pal + 1 * RwPaletteEntrySize(format), format, a);
    RwPaletteEntryEncode(pal + 2 * RwPaletteEntrySize(format), format, b);
    RwRasterUnlockPalette(r);
  }
  for (RwInt32 y = 0; y < 8; ++y) {
    for (RwInt32 x = 0; x < 8; ++x) {
      // Halving the coordinates makes squares of 2 x 2 texels: (1, 1) gives 0 and takes the first
      // colour, (2, 0) gives 1 and takes the second, (2, 2) gives 2 and takes the first again.
      bool first = ((x / 2) + (y / 2)) % 2 == 0;
      if (depth <= 8)
        RwRasterIndexSet(r, x, y, first ? 1 : 2);
      else
        RwRasterPixelSet(r, x, y, first ? a : b);
    }
  }
  return r;
}

void Quad(RwReal x, RwReal y, RwReal w, RwReal h, RwRGBA c) {
  // Strip order: the two left corners, then the two right ones, so triangles 0-1-2 and 1-2-3 share
  // a diagonal and fill the rectangle. The texture spans it exactly once.
  RwIm2DVertex v[4] = {V2(x, y, c, 0, 0), V2(x, y + h, c, 0, 1), V2(x + w, y, c, 1, 0),
                       V2(x + w, y + h, c, 1, 1)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
}

TEST(RwGoldenTest, GouraudTriangle) {
  RwTestScene scene;
  RwIm2DVertex v[3] = {V2(4, 4, kRed), V2(60, 20, kGreen), V2(16, 58, kBlue)};
  ASSERT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 3));
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "gouraud_triangle"));
}

TEST(RwGoldenTest, TexturedTrianglesNearestAndLinear) {
  RwTestScene scene;
  RwRaster* tex = Checker(32, rwRASTERFORMAT8888, {255, 255, 255, 255}, {255, 128, 0, 255});
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
  // The coordinates run to 2, past the texture's edge, so the image also covers lookups outside 0
  // to 1.
  RwIm2DVertex a[3] = {V2(2, 2, {255, 255, 255, 255}, 0, 0), V2(30, 2, {255, 255, 255, 255}, 2, 0),
                       V2(2, 60, {255, 255, 255, 255}, 0, 2)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, a, 3);
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
  // One corner is cyan and the others white, so the vertex colour varies across the textured
  // surface too.
  RwIm2DVertex b[3] = {V2(34, 2, {255, 255, 255, 255}, 0, 0), V2(62, 2, {255, 255, 255, 255}, 1, 0),
                       V2(34, 60, {0, 255, 255, 255}, 0, 1)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, b, 3);
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "textured_triangles"));
  RwRasterDestroy(tex);
}

TEST(RwGoldenTest, AlphaBlendedQuads) {
  RwTestScene scene;
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, 1);
  Quad(4, 4, 40, 40, {255, 0, 0, 255});
  // The quads overlap in the square from 20 to 44 on both axes, where the half-transparent blue
  // has red beneath it; elsewhere it lies on the background.
  Quad(20, 20, 40, 40, {0, 0, 255, 128});
  RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDONE);
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, rwBLENDONE);
  // Spans 10 to 30 across and 40 to 60 down, so one draw adds green over red, over blue and over
  // the bare background.
  Quad(10, 40, 20, 20, {0, 200, 0, 255});  // additive
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "alpha_blend"));
}

TEST(RwGoldenTest, DepthTestedIntersectingTriangles) {
  RwTestScene scene;
  // The red triangle recedes from depth 5 at the left to 15 at the right and the green one the
  // other way, so they cross at x = 0, depth 10. Each is nearer on one side, and no drawing order
  // gives this image without a depth test per pixel.
  RxObjSpace3DVertex v[6] = {V3(-4, -4, 5, kRed),   V3(4, -4, 15, kRed), V3(0, 4, 10, kRed),
                             V3(-4, 0, 15, kGreen), V3(4, 0, 5, kGreen), V3(0, -6, 10, kGreen)};
  ASSERT_NE(RwIm3DTransform(v, 6, nullptr, 0), nullptr);
  ASSERT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPETRILIST));
  RwIm3DEnd();
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "depth_test"));
}

TEST(RwGoldenTest, TriangleClippedByNearPlaneAndSides) {
  RwTestScene scene;
  // Two corners lie at depth 0.2, far out to either side, and the third at depth 20 in the middle,
  // so one triangle meets the near plane and the side planes together.
  RxObjSpace3DVertex v[3] = {V3(-30, -2, 0.2f, kRed), V3(30, -2, 0.2f, kGreen), V3(0, 8, 20, kBlue)};
  RwImVertexIndex idx[3] = {0, 1, 2};
  ASSERT_NE(RwIm3DTransform(v, 3, nullptr, 0), nullptr);
  ASSERT_TRUE(RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, idx, 3));
  RwIm3DEnd();
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "clipped_triangle"));
}

// A checkered floor receding from the camera: texture coordinates must follow the perspective.
TEST(RwGoldenTest, PerspectiveCorrectTexturedFloor) {
  RwTestScene scene;
  RwRaster* tex = Checker(32, rwRASTERFORMAT8888, {255, 255, 255, 255}, {40, 40, 160, 255});
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
  RwRGBA white = {255, 255, 255, 255};
  // Halfway up the screen between depths 2 and 60 the depth is only about 3.9, since 1 / z is what
  // varies evenly there. So v is about 0.5 at that point, while plain screen interpolation would
  // give 8.
  RxObjSpace3DVertex v[4] = {V3(-10, -2, 2, white, 0, 0), V3(10, -2, 2, white, 4, 0),
                             V3(-10, -2, 60, white, 0, 16), V3(10, -2, 60, white, 4, 16)};
  ASSERT_NE(RwIm3DTransform(v, 4, nullptr, rwIM3D_VERTEXUV), nullptr);
  ASSERT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP));
  RwIm3DEnd();
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "receding_floor"));
  RwRasterDestroy(tex);
}

// One textured quad per pixel format: the rasterizer reads every layout back the same way.
TEST(RwGoldenTest, EveryPixelFormatReadsBack) {
  RwTestScene scene;
  // For the palette formats the value joins two parts: the index kind and the encoding of the
  // palette entries.
  struct Format {
    RwInt32 depth, format;
  } formats[] = {
      {32, rwRASTERFORMAT8888},
      {24, rwRASTERFORMAT888},
      {16, rwRASTERFORMAT565},
      {16, rwRASTERFORMAT1555},  // RGB5A3
      {16, rwRASTERFORMAT555},
      {8, rwRASTERFORMATPAL8 | rwRASTERFORMAT8888},
      {8, rwRASTERFORMATPAL8 | rwRASTERFORMAT4444},
      {4, rwRASTERFORMATPAL4 | rwRASTERFORMAT888},
      {4, rwRASTERFORMATPAL4 | rwRASTERFORMAT565},
  };
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
  int i = 0;
  for (const Format& f : formats) {
    RwRaster* tex = Checker(f.depth, f.format, {200, 40, 90, 255}, {20, 180, 250, 255});
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
    // Three cells to a row, 21 pixels apart with quads of 20, which leaves a gap of one pixel.
    // Cell 4 lands at (21, 21) and the last, cell 8, ends at 62.
    Quad(RwReal(i % 3) * 21, RwReal(i / 3) * 21, 20, 20, {255, 255, 255, 255});
    // Can go at once, as the quad is already drawn; the next pass sets a new handle before it
    // draws.
    RwRasterDestroy(tex);
    ++i;
  }
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "pixel_formats"));
}

}  // namespace
