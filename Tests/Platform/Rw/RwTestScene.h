// Test helpers: a small camera with colour and depth rasters, and golden-image comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"

// A camera at the origin looking along +z (near 1, far 100, window 1 x 1) over a size x size
// colour raster and depth raster, cleared to opaque black, with its pass open.
struct RwTestScene {
  RwRaster* colour;
  RwRaster* depth;
  RwFrame* frame;
  RwCamera* camera;

  explicit RwTestScene(RwInt32 size = 64)
      : colour(RwRasterCreate(size, size, 0, rwRASTERTYPECAMERA)),
        depth(RwRasterCreate(size, size, 0, rwRASTERTYPEZBUFFER)),
        frame(RwFrameCreate()),
        camera(RwCameraCreate()) {
    RwRenderStateReset();
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, colour);
    RwCameraSetZRaster(camera, depth);
    RwCameraSetFarClipPlane(camera, 100.0f);
    RwCameraSetNearClipPlane(camera, 1.0f);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera);
  }
  ~RwTestScene() {
    RwCameraEndUpdate(camera);
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    RwRenderStateReset();
  }
  RwRGBA At(RwInt32 x, RwInt32 y) const { return RwRasterPixelGet(colour, x, y); }
};

inline std::string RwGoldenPath(const char* name) {
  return std::string(VK_SOURCE_DIR) + "/Tests/Platform/Rw/golden/" + name + ".png";
}

// Compares the raster's pixels (alpha dropped) with the golden PNG exactly. With VK_GOLDEN_UPDATE=1
// in the environment the golden file is written instead.
inline ::testing::AssertionResult RwMatchesGolden(const RwRaster* raster, const char* name) {
  RwInt32 w = RwRasterGetWidth(raster), h = RwRasterGetHeight(raster);
  std::string pixels(size_t(w) * h * 4, '\0');
  for (RwInt32 y = 0; y < h; ++y) {
    for (RwInt32 x = 0; x < w; ++x) {
      RwRGBA c = RwRasterPixelGet(raster, x, y);
      char* p = &pixels[(size_t(y) * w + x) * 4];
      p[0] = char(c.red), p[1] = char(c.green), p[2] = char(c.blue), p[3] = char(255);
    }
  }
  const RwUInt8* mine = reinterpret_cast<const RwUInt8*>(pixels.data());
  const char* update = std::getenv("VK_GOLDEN_UPDATE");
  if (update != nullptr && std::string(update) == "1") {
    return RwPngWrite(RwGoldenPath(name).c_str(), mine, w, h, 3)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "write failed";
  }
  RwInt32 gw = 0, gh = 0;
  RwUInt8* golden = RwPngRead(RwGoldenPath(name).c_str(), &gw, &gh);
  if (golden == nullptr) return ::testing::AssertionFailure() << "no golden image " << RwGoldenPath(name);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (gw != w || gh != h) result = ::testing::AssertionFailure() << "size " << gw << "x" << gh;
  for (size_t i = 0; result && i < size_t(w) * h * 4; ++i) {
    if (golden[i] != mine[i]) {
      result = ::testing::AssertionFailure()
               << "first difference at pixel " << (i / 4) % w << "," << (i / 4) / w;
    }
  }
  RwFree(golden);
  return result;
}
