// Rasterizer rules: texture addressing, alpha-test functions, linear fog, decoded textures and
// rows shared among threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwRasterizerRows.h"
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

namespace {

// A 16-bit texture is drawn from a decoded copy: every way its pixels can change must show at the
// next draw (pixel writes, a lock, a view moved to another part of its raster, drawing into it).
TEST(RwRasterizerTest, DecodedTexturesFollowEveryChangeOfTheirPixels) {
  const RwRGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
  RwTestScene scene(4);
  RwRaster* owner = RwRasterCreate(4, 2, 16, rwRASTERTYPETEXTURE | rwRASTERFORMAT565);
  for (RwInt32 x = 0; x < 4; ++x) {
    RwRasterPixelSet(owner, x, 0, kRed);
    RwRasterPixelSet(owner, x, 1, kGreen);
  }
  RwRaster* view = RwRasterCreate(0, 0, 16, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE);
  RwRect top = {0, 0, 4, 1}, bottom = {0, 1, 4, 1};
  ASSERT_NE(RwRasterSubRaster(view, owner, &top), nullptr);
  auto draw = [&](RwRaster* r) {
    RwCameraBeginUpdate(scene.camera);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(r));
    RwIm2DVertex v[4] = {V(0, 0, 0), V(0, 4, 0), V(4, 0, 1), V(4, 4, 1)};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    RwCameraEndUpdate(scene.camera);
    return RwRGBAPack(scene.At(2, 2));
  };
  EXPECT_EQ(draw(view), RwRGBAPack(kRed));
  for (RwInt32 x = 0; x < 4; ++x) RwRasterPixelSet(owner, x, 0, kBlue);
  EXPECT_EQ(draw(view), RwRGBAPack(kBlue)) << "pixel writes";
  RwUInt8* p = RwRasterLock(owner, 0, rwRASTERLOCKWRITE);
  for (RwInt32 x = 0; x < 4; ++x) p[x * 2] = 0xF8, p[x * 2 + 1] = 0;  // red again, in 565
  RwRasterUnlock(owner);
  EXPECT_EQ(draw(view), RwRGBAPack(kRed)) << "a lock";
  ASSERT_NE(RwRasterSubRaster(view, owner, &bottom), nullptr);
  EXPECT_EQ(draw(view), RwRGBAPack(kGreen)) << "a moved view";

  // The texture as a camera's target: what the camera draws is what the next draw samples.
  RwTestScene onto(4);
  RwRaster* target = RwRasterCreate(4, 4, 16, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT565);
  ASSERT_NE(target, nullptr);
  RwCameraSetRaster(onto.camera, target);
  RwRGBA blue = kBlue;
  RwCameraClear(onto.camera, &blue, rwCAMERACLEARIMAGE);
  EXPECT_EQ(draw(target), RwRGBAPack(kBlue));
  RwCameraBeginUpdate(onto.camera);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, 0);
  RwIm2DVertex v[4] = {V(0, 0, 0, kGreen), V(0, 4, 0, kGreen), V(4, 0, 1, kGreen), V(4, 4, 1, kGreen)};
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  RwCameraEndUpdate(onto.camera);
  EXPECT_EQ(draw(target), RwRGBAPack(kGreen)) << "drawing into it";
  RwCameraSetRaster(onto.camera, onto.colour);
  RwRasterDestroy(target);
  RwRasterDestroy(view);
  RwRasterDestroy(owner);
}

// Rows shared out among threads come out exactly as drawn on one: a scene of every kind of span
// (Gouraud, bilinear and point sampling of decoded and direct textures, blending, perspective,
// depth test and fog) and a call of many small overlapping triangles, drawn both ways and
// compared byte for byte, colour and depth.
TEST(RwRasterizerTest, SharedRowsDrawTheSamePixelsAsOneThread) {
  RwRaster* tex = RwRasterCreate(32, 16, 16, rwRASTERTYPETEXTURE | rwRASTERFORMAT4444);
  for (RwInt32 y = 0; y < 16; ++y) {
    for (RwInt32 x = 0; x < 32; ++x)
      RwRasterPixelSet(tex, x, y, {RwUInt8(x * 8), RwUInt8(y * 16), RwUInt8(x * y), RwUInt8(40 + x * 6)});
  }
  auto render = [&](RwInt32 threads, bool splitAll) {
    RwInt32 before = RwRzThreadsGet();
    RwRzThreadsSet(threads);
    RwRzRowsSplitAllSet(splitAll);
    RwTestScene scene(256);
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, RwRGBAPack({30, 60, 90, 255}));
    for (int pass = 0; pass < 4; ++pass) {
      RwRenderStateSet(rwRENDERSTATETEXTURERASTER, pass == 3 ? 0 : RwRasterGetHandle(tex));
      RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, pass == 1 ? rwFILTERNEAREST : rwFILTERLINEAR);
      RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS,
                       pass == 2 ? rwTEXTUREADDRESSMIRROR : rwTEXTUREADDRESSWRAP);
      RwRenderStateSet(rwRENDERSTATEFOGENABLE, pass == 2);
      RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
      RwRenderStateSet(rwRENDERSTATESRCBLEND, pass == 1 ? rwBLENDONE : rwBLENDSRCALPHA);
      RwRenderStateSet(rwRENDERSTATEDESTBLEND, pass == 1 ? rwBLENDONE : rwBLENDINVSRCALPHA);
      RwReal s = RwReal(pass) * 0.7f;
      RxObjSpace3DVertex v[4] = {{{-6 + s, -5, 8}, {0, 0, -1}, {255, 40, 40, 200}, 0, 0},
                                 {{-6 + s, 5, 30}, {0, 0, -1}, {40, 255, 40, 120}, 0, 3},
                                 {{6, -5 + s, 12}, {0, 0, -1}, {40, 40, 255, 255}, 3, 0},
                                 {{6, 5, 40 - s * 4}, {0, 0, -1}, {255, 255, 255, 90}, 3, 3}};
      RwIm3DTransform(v, 4, nullptr, rwIM3D_VERTEXUV);
      RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
      RwIm3DEnd();
    }
    // One call of many overlapping translucent triangles, each too small to share alone: their
    // rows are shared as a whole, and every pixel must still see them in the order drawn.
    RwIm2DVertex fan[3 * 90];
    for (int i = 0; i < 90; ++i) {
      RwReal x = RwReal((i * 37) % 200), y = RwReal((i * 53) % 200);
      RwUInt8 a = RwUInt8(60 + i * 2);
      fan[i * 3] = {x, y, 0.0f, RwUInt8(i * 40), 90, RwUInt8(255 - i), a, 0, 0};
      fan[i * 3 + 1] = {x + 50, y + 10, 0.0f, 20, RwUInt8(i * 70), 200, a, 1, 0};
      fan[i * 3 + 2] = {x + 5, y + 45, 0.0f, 250, 250, RwUInt8(i * 9), a, 0, 1};
    }
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, FALSE);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, FALSE);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    for (int textured = 0; textured < 2; ++textured) {
      RwRenderStateSet(rwRENDERSTATETEXTURERASTER, textured ? RwRasterGetHandle(tex) : 0);
      RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, fan, 3 * 90);
    }
    std::string pixels(reinterpret_cast<const char*>(RwRasterLock(scene.colour, 0, rwRASTERLOCKREAD)),
                       size_t(RwRasterGetStride(scene.colour)) * 256);
    RwRasterUnlock(scene.colour);
    pixels.append(reinterpret_cast<const char*>(RwRasterLock(scene.depth, 0, rwRASTERLOCKREAD)),
                  size_t(RwRasterGetStride(scene.depth)) * 256);
    RwRasterUnlock(scene.depth);
    RwRzThreadsSet(before);
    RwRzRowsSplitAllSet(false);
    return pixels;
  };
  std::string one = render(1, false);
  EXPECT_TRUE(one == render(4, true));
  EXPECT_TRUE(one == render(3, false));
  RwRasterDestroy(tex);
}

}  // namespace

namespace {

// A white textured span blends its texels straight over the target; with fog on (a 2-D vertex's
// fog factor leaves the colour as it is) the same pixels go through the general pipeline. Both
// must agree byte for byte, for translucent texels of every alpha over a varied target.
TEST(RwRasterizerTest, WhiteTexturedSpansMatchTheGeneralPipeline) {
  RwRaster* tex = RwRasterCreate(16, 16, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  for (RwInt32 y = 0; y < 16; ++y) {
    for (RwInt32 x = 0; x < 16; ++x)
      RwRasterPixelSet(tex, x, y,
                       {RwUInt8(x * 17), RwUInt8(255 - y * 13), RwUInt8(x * y), RwUInt8(x * 16 + y)});
  }
  auto render = [&](RwUInt32 filter, bool fog) {
    RwTestScene scene(64);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, FALSE);
    for (RwInt32 y = 0; y < 64; ++y) {
      for (RwInt32 x = 0; x < 64; ++x)
        RwRasterPixelSet(scene.colour, x, y, {RwUInt8(x * 4), RwUInt8(y * 4), 77, 200});
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(tex));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, filter);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, fog);
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, RwRGBAPack({255, 0, 0, 255}));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    // Upright, so the colour's steps across the rows come out exactly zero (the steady spans);
    // the texture coordinates still turn and stretch.
    RwIm2DVertex v[4] = {{1, 2, 0, 255, 255, 255, 255, -0.3f, 0.1f},
                         {1, 61, 0, 255, 255, 255, 255, 0.2f, 2.3f},
                         {62, 2, 0, 255, 255, 255, 255, 1.7f, -0.4f},
                         {62, 61, 0, 255, 255, 255, 255, 2.1f, 1.9f}};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    std::string pixels;
    for (RwInt32 y = 0; y < 64; ++y) {
      for (RwInt32 x = 0; x < 64; ++x) pixels += std::to_string(RwRGBAPack(scene.At(x, y))) + ",";
    }
    return pixels;
  };
  for (RwUInt32 filter : {rwFILTERLINEAR, rwFILTERNEAREST}) {
    SCOPED_TRACE(filter);
    EXPECT_TRUE(render(filter, false) == render(filter, true));
  }
  RwRasterDestroy(tex);
}

}  // namespace
