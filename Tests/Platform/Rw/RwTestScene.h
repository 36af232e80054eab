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
#include "Tests/Support/GoldenPng.h"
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

// Compares the raster's pixels (alpha dropped) with the golden PNG exactly.
inline ::testing::AssertionResult RwMatchesGolden(const RwRaster* raster, const char* name) {
  return GoldenPngMatch(RwGoldenPath(name), GoldenRasterRgba(raster), RwRasterGetWidth(raster),
                        RwRasterGetHeight(raster));
}
