// Triangles per second of the software rasterizer at 640 x 480: small and large, textured or not.
#include <benchmark/benchmark.h>

#include "Platform/Rw/RwIm2D.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwRasterizerRows.h"
#include "RwTestScene.h"

namespace {

// Times 2-D and 3-D immediate-mode draws into a 640 x 480 camera. Each benchmark function builds a
// Bench, which points the camera at its own colour and depth rasters and fills a gradient texture,
// then sets the render state and repeats the draw in the timed loop. The item count set after that
// loop, triangles or pixels, is what the library turns into a rate. Render state and the thread
// count are set through global calls, so FullScreen puts the thread count back and unsets its
// texture before it ends.
struct Bench {
  RwTestScene scene{1};
  RwRaster* colour = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
  RwRaster* texture = RwRasterCreate(64, 64, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  Bench() {
    RwCameraSetRaster(scene.camera, colour);
    RwCameraSetZRaster(scene.camera, depth);
    // 0.75 is 480 / 640, so a unit covers as many pixels across as down.
    RwV2d window = {1.0f, 0.75f};
    RwCameraSetViewWindow(scene.camera, &window);
    // Steps of 4 end at 63 * 4 = 252, so the gradient fits a byte without wrapping.
    for (RwInt32 y = 0; y < 64; ++y) {
      for (RwInt32 x = 0; x < 64; ++x)
        RwRasterPixelSet(texture, x, y, {RwUInt8(x * 4), RwUInt8(y * 4), 128, 255});
    }
  }
  ~Bench() {
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    RwRasterDestroy(texture);
  }
  void Texture(bool on) { RwRenderStateSet(rwRENDERSTATETEXTURERASTER, on ? RwRasterGetHandle(texture) : 0); }
};

// size: the triangle's legs in pixels; triangles spread over the screen in a fixed pattern.
void Im2D(benchmark::State& state, RwReal size, bool textured) {
  Bench b;
  b.Texture(textured);
  RwIm2DVertex v[3];
  int64_t n = 0;
  for (auto _ : state) {
    // The modulus keeps x + size and y + size inside the screen. With size 200 and n = 12, x is
    // 444 % 440 = 4 and y is 636 % 280 = 76.
    RwReal x = RwReal((n * 37) % int64_t(640 - size)), y = RwReal((n * 53) % int64_t(480 - size));
    v[0] = {x, y, 0.5f, 255, 0, 0, 255, 0, 0};
    v[1] = {x + size, y, 0.5f, 0, 255, 0, 255, 1, 0};
    v[2] = {x, y + size, 0.5f, 0, 0, 255, 255, 0, 1};
    RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 3);
    ++n;
  }
  state.SetItemsProcessed(n);
}

// A perspective triangle list of count triangles at depth 20, through transform and clipping.
void Im3D(benchmark::State& state, RwReal size, bool textured) {
  Bench b;
  b.Texture(textured);
  constexpr int kTris = 64;
  RxObjSpace3DVertex v[kTris * 3];
  for (int i = 0; i < kTris; ++i) {
    // Lays the triangles out in 8 columns and 8 rows: i = 10 is column 2, row 1, so x = -4 and y =
    // -4.5. Legs of 0.4 stay inside the 2.0 by 1.5 spacing, while legs of 6.0 make neighbours
    // overlap.
    RwReal x = RwReal(i % 8) * 2.0f - 8.0f, y = RwReal(i / 8) * 1.5f - 6.0f;
    v[i * 3] = {{x, y, 20}, {0, 0, -1}, {255, 0, 0, 255}, 0, 0};
    v[i * 3 + 1] = {{x + size, y, 20}, {0, 0, -1}, {0, 255, 0, 255}, 1, 0};
    // This corner lies deeper than the other two, so depth varies across the triangle.
    v[i * 3 + 2] = {{x, y + size, 25}, {0, 0, -1}, {0, 0, 255, 255}, 0, 1};
  }
  for (auto _ : state) {
    // The transform sits inside the loop so that its cost is measured with the drawing, and each
    // one is paired with an RwIm3DEnd.
    RwIm3DTransform(v, kTris * 3, nullptr, textured ? rwIM3D_VERTEXUV : 0);
    RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
    RwIm3DEnd();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTris);
}

// The shell's full-screen passes: a picture drawn bilinear and alpha-blended over the frame (a
// 64 x 64 texture of the given depth with alpha across it), or an untextured translucent cover as a
// fade draws it. Pixels per second over the 640 x 480 frame.
RwRaster* FullScreenTexture(RwInt32 depth) {
  RwInt32 format = depth == 16 ? rwRASTERFORMAT4444
                               : (depth == 8 ? rwRASTERFORMATPAL8 | rwRASTERFORMAT8888 : rwRASTERFORMAT8888);
  RwRaster* t = RwRasterCreate(64, 64, depth, rwRASTERTYPETEXTURE | format);
  if (depth == 8) {
    // The palette is written between lock and unlock. Alpha i | 1 runs from 1 to 255, so no entry
    // is fully transparent.
    RwUInt8* pal = RwRasterLockPalette(t, rwRASTERLOCKWRITE);
    for (RwInt32 i = 0; i < 256; ++i)
      RwPaletteEntryEncode(pal + i * RwPaletteEntrySize(format), format,
                           {RwUInt8(i), RwUInt8(255 - i), 96, RwUInt8(i | 1)});
    RwRasterUnlockPalette(t);
  }
  for (RwInt32 y = 0; y < 64; ++y) {
    for (RwInt32 x = 0; x < 64; ++x) {
      // A palettised raster stores indices, wrapped to 0..255: x = 63, y = 63 gives 315 & 255 =
      // 59. The direct formats store a colour whose alpha runs from 64 to 64 + 126 + 63 = 253,
      // which fits a byte.
      if (depth == 8)
        RwRasterIndexSet(t, x, y, (x * 4 + y) & 255);
      else
        RwRasterPixelSet(t, x, y, {RwUInt8(x * 4), RwUInt8(y * 4), 128, RwUInt8(64 + x * 2 + y)});
    }
  }
  // The caller owns the raster and must destroy it.
  return t;
}

// threads: the rasterizer's thread count, 0 for its default (the host's cores up to 8).
void FullScreen(benchmark::State& state, RwInt32 depth, RwInt32 threads) {
  Bench b;
  RwInt32 before = RwRzThreadsGet();
  if (threads != 0) RwRzThreadsSet(threads);
  RwRaster* t = depth != 0 ? FullScreenTexture(depth) : nullptr;
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(t));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
  RwRenderStateSet(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
  // With the depth test off, every pass repaints the whole frame whatever the depth raster holds.
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, FALSE);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, FALSE);
  // A texture brings its own alpha, so the vertices stay opaque; the untextured cover has to get
  // its translucency from them.
  RwUInt8 alpha = depth != 0 ? 255 : 160;
  RwIm2DVertex v[4] = {{0, 0, 0, 255, 255, 255, alpha, 0, 0},
                       {0, 480, 0, 255, 255, 255, alpha, 0, 1},
                       {640, 0, 0, 255, 255, 255, alpha, 1, 0},
                       {640, 480, 0, 255, 255, 255, alpha, 1, 1}};
  for (auto _ : state) RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
  state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 480);
  // The texture is unset before it is destroyed, so the render state does not keep a handle to a
  // dead raster.
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, 0);
  RwRasterDestroy(t);
  RwRzThreadsSet(before);
}

// Wall-clock time is used because rows may be drawn on other threads, whose work the main thread's
// CPU time would not show.
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_8888, 32, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_8888_1thread, 32, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_4444, 16, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_4444_1thread, 16, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_pal8, 8, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, bilinear_blend_pal8_1thread, 8, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, cover_blend, 0, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FullScreen, cover_blend_1thread, 0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Legs of 8 pixels cover about 32 pixels, so per-triangle setup weighs heavily; legs of 200 cover
// about 20000, so filling dominates.
BENCHMARK_CAPTURE(Im2D, small_flat, 8.0f, false);
BENCHMARK_CAPTURE(Im2D, small_textured, 8.0f, true);
BENCHMARK_CAPTURE(Im2D, large_flat, 200.0f, false);
BENCHMARK_CAPTURE(Im2D, large_textured, 200.0f, true);
BENCHMARK_CAPTURE(Im3D, small_flat, 0.4f, false);
BENCHMARK_CAPTURE(Im3D, small_textured, 0.4f, true);
BENCHMARK_CAPTURE(Im3D, large_flat, 6.0f, false);
BENCHMARK_CAPTURE(Im3D, large_textured, 6.0f, true);

}  // namespace
