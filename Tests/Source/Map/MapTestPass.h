// A camera pass over small rasters for drawing tests, and golden-image comparison of its pixels.
#pragma once

#include <gtest/gtest.h>

#include "Tests/Support/GoldenPng.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwMemory.h"
#include "Source/RenderState/RenderState.h"

// The camera sits at the origin looking along +z, with its view window 1 x 0.75 at distance 1.
class TestPass {
 public:
  TestPass(RwInt32 width, RwInt32 height)
      : width_(width),
        height_(height),
        image_(RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA)),
        depth_(RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER)),
        camera_(RwCameraCreate()),
        frame_(RwFrameCreate()) {
    RwCameraSetRaster(camera_, image_);
    RwCameraSetZRaster(camera_, depth_);
    RwCameraSetFrame(camera_, frame_);
    RwCameraSetFarClipPlane(camera_, 100.0f);
    RwV2d window = {1.0f, 0.75f};
    RwCameraSetViewWindow(camera_, &window);
  }
  ~TestPass() {
    End();
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    RwRasterDestroy(image_);
    RwRasterDestroy(depth_);
  }
  // Clears to opaque black and opens the pass the way a camera's render begin does.
  void Begin() {
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(camera_, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera_);
    open_ = true;
    VkiRenderStateReset();
  }
  void End() {
    if (open_) RwCameraEndUpdate(camera_);
    open_ = false;
  }
  RwRGBA Pixel(RwInt32 x, RwInt32 y) const { return RwRasterPixelGet(image_, x, y); }
  const RwRaster* Image() const { return image_; }

  // Compares the image with golden/<name>.png of a module's test folder (this one by default);
  // VK_GOLDEN_UPDATE=1 rewrites it.
  void ExpectGolden(const std::string& name, const std::string& module = "Map") const {
    EXPECT_TRUE(
        GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/" + module + "/golden/" + name + ".png",
                       GoldenRasterRgba(image_), width_, height_));
  }

 private:
  RwInt32 width_, height_;
  RwRaster* image_;
  RwRaster* depth_;
  RwCamera* camera_;
  RwFrame* frame_;
  bool open_ = false;
};
