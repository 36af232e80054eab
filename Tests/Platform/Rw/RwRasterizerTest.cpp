// Rasterizer rules: texture addressing, alpha-test functions and linear fog.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "RwTestScene.h"

namespace {

RwIm2DVertex V(RwReal x, RwReal y, RwReal u, RwRGBA c = {255, 255, 255, 255}) {
  return {x, y, 0.0f, c.red, c.green, c.blue, c.alpha, u, 0.5f};
}

char Letter(RwRGBA c) {
  return c.red == 255 ? 'R' : c.blue == 255 ? 'B' : c.green == 255 ? 'G' : '?';
}

TEST(RwRasterizerTest, AddressingModesMapCoordinatesOutsideTheTexture) {
  struct Case {
    RwUInt32 mode;
    const char* row;
  } cases[] = {
      {rwTEXTUREADDRESSWRAP, "RBRBRBRB"},
      {rwTEXTUREADDRESSCLAMP, "RRRBBBBB"},
      {rwTEXTUREADDRESSMIRROR, "BRRBBRRB"},
      {rwTEXTUREADDRESSBORDER, "GGRBGGGG"},
  };
  RwRaster* tex = RwRasterCreate(2, 1, 32, rwRASTERTYPETEXTURE);
  RwRasterPixelSet(tex, 0, 0, {255, 0, 0, 255});
  RwRasterPixelSet(tex, 1, 0, {0, 0, 255, 255});
  for (const Case& c : cases) {
    RwTestScene scene(8);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, c.mode);  // both directions
    RwRenderStateSet(rwRENDERSTATEBORDERCOLOR, RwRGBAPack({0, 255, 0, 255}));
    // u runs from -1 to 3 over 8 pixels: texel indices -2 to 5 at the pixel centres.
    RwIm2DVertex v[4] = {V(0, 0, -1), V(0, 8, -1), V(8, 0, 3), V(8, 8, 3)};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    std::string row;
    for (int x = 0; x < 8; ++x) row += Letter(scene.At(x, 4));
    EXPECT_EQ(row, c.row) << "mode " << c.mode;
  }
  RwRasterDestroy(tex);
}

TEST(RwRasterizerTest, AlphaTestFunctionsCompareWithTheReference) {
  struct Case {
    RwUInt32 function;
    bool drawnAt100, drawnAt101;
  } cases[] = {
      {rwALPHATESTFUNCTIONNEVER, false, false},      {rwALPHATESTFUNCTIONLESS, false, false},
      {rwALPHATESTFUNCTIONEQUAL, true, false},       {rwALPHATESTFUNCTIONLESSEQUAL, true, false},
      {rwALPHATESTFUNCTIONGREATER, false, true},     {rwALPHATESTFUNCTIONNOTEQUAL, false, true},
      {rwALPHATESTFUNCTIONGREATEREQUAL, true, true}, {rwALPHATESTFUNCTIONALWAYS, true, true},
  };
  for (const Case& c : cases) {
    RwTestScene scene(4);
    RwRenderStateSet(rwRENDERSTATEALPHATESTFUNCTION, c.function);
    RwRenderStateSet(rwRENDERSTATEALPHATESTFUNCTIONREF, 100);
    RwRGBA at100 = {255, 0, 0, 100}, at101 = {255, 0, 0, 101};
    RwIm2DVertex a[3] = {V(0, 0, 0, at100), V(4, 0, 0, at100), V(0, 4, 0, at100)};  // upper-left half
    RwIm2DVertex b[3] = {V(4, 0, 0, at101), V(4, 4, 0, at101), V(0, 4, 0, at101)};  // lower-right half
    RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, a, 3);
    RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, b, 3);
    EXPECT_EQ(scene.At(0, 0).red == 255, c.drawnAt100) << "function " << c.function;
    EXPECT_EQ(scene.At(3, 3).red == 255, c.drawnAt101) << "function " << c.function;
  }
}

TEST(RwRasterizerTest, LinearFogMixesTowardTheFogColourWithDepth) {
  RwTestScene scene(8);
  RwCameraSetFogDistance(scene.camera, 0.0f);
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, 1);
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, RwRGBAPack({0, 0, 255, 255}));
  RwRGBA red = {255, 0, 0, 255};
  // A wall at depth 50 of a camera whose far plane is 100: half fog.
  RxObjSpace3DVertex v[4] = {{{60, 60, 50}, {0, 0, 0}, red, 0, 0},
                             {{60, -60, 50}, {0, 0, 0}, red, 0, 0},
                             {{-60, 60, 50}, {0, 0, 0}, red, 0, 0},
                             {{-60, -60, 50}, {0, 0, 0}, red, 0, 0}};
  ASSERT_NE(RwIm3DTransform(v, 4, nullptr, 0), nullptr);
  RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
  RwIm3DEnd();
  RwRGBA c = scene.At(4, 4);
  EXPECT_NEAR(c.red, 128, 1);
  EXPECT_NEAR(c.blue, 128, 1);
}

}  // namespace

namespace {

// Scripts hand the renderer any numbers: none of these may crash or write outside the rasters.
TEST(RwRasterizerTest, HostileCoordinatesAndStatesDrawSafely) {
  const RwReal kValues[] = {0.0f,
                            -1.0f,
                            7.5f,
                            1e30f,
                            -1e30f,
                            3.4e38f,
                            1e-30f,
                            65536.0f,
                            std::numeric_limits<RwReal>::infinity(),
                            std::numeric_limits<RwReal>::quiet_NaN()};
  constexpr int kCount = sizeof kValues / sizeof kValues[0];
  RwRaster* tex = RwRasterCreate(3, 5, 4, rwRASTERTYPETEXTURE);
  RwTestScene scene(16);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 3000; ++i) {
    RwRenderStateSet(RwInt32(1 + next() % 30), next() % 12);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, (i & 1) ? RwRasterGetHandle(tex) : next());
    RwIm2DVertex v[3];
    RxObjSpace3DVertex w[3];
    for (int k = 0; k < 3; ++k) {
      RwReal a = kValues[next() % kCount], b = kValues[next() % kCount], c = kValues[next() % kCount];
      RwReal u = kValues[next() % kCount], t = kValues[next() % kCount];
      v[k] = {(i & 2) ? a : RwReal(next() % 40) - 12,
              (i & 4) ? b : RwReal(next() % 40) - 12,
              c,
              9,
              9,
              9,
              RwUInt8(next()),
              u,
              t};
      w[k] = {{a, b, c}, {0, 0, 0}, {1, 2, 3, RwUInt8(next())}, u, t};
    }
    RwIm2DRenderPrimitive(RwPrimitiveType(1 + next() % 6), v, 3);
    if (RwIm3DTransform(w, 3, nullptr, rwIM3D_VERTEXUV) != nullptr) {
      RwIm3DRenderPrimitive(RwPrimitiveType(1 + next() % 6));
      RwIm3DEnd();
    }
  }
  RwRasterDestroy(tex);
  SUCCEED();
}

}  // namespace

namespace {

TEST(RwRasterizerTest, PaletteChangesShowAtTheNextDraw) {
  RwTestScene scene(4);
  RwRaster* a = RwRasterCreate(1, 1, 8, rwRASTERTYPETEXTURE);
  RwRaster* b = RwRasterCreate(1, 1, 8, rwRASTERTYPETEXTURE);
  auto paint = [](RwRaster* r, RwRGBA c) {
    RwPaletteEntryEncode(RwRasterLockPalette(r, rwRASTERLOCKWRITE), RwRasterGetFormat(r), c);
    RwRasterUnlockPalette(r);
  };
  auto draw = [&](RwRaster* r) {
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(r));
    RwIm2DVertex v[4] = {V(0, 0, 0), V(0, 4, 0), V(4, 0, 1), V(4, 4, 1)};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    return RwRGBAPack(scene.At(2, 2));
  };
  paint(a, {255, 0, 0, 255});
  paint(b, {0, 255, 0, 255});
  EXPECT_EQ(draw(a), RwRGBAPack({255, 0, 0, 255}));
  EXPECT_EQ(draw(b), RwRGBAPack({0, 255, 0, 255}));
  paint(a, {0, 0, 255, 255});
  EXPECT_EQ(draw(a), RwRGBAPack({0, 0, 255, 255}));
  RwRasterDestroy(a);
  RwRasterDestroy(b);
}

}  // namespace
