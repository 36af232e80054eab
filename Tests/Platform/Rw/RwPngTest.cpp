// PNG round trip and the frame store behind presenting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Host/Host.h"
#include "RwTestScene.h"

namespace {

// Checks PNG writing and reading through a temporary file, then uses the reader to inspect what
// presenting a raster captures. The display options, the present counter, the capture request and
// the display itself are global, so the tests set them before the first present and put them back
// at the end. File names contain the process id, which keeps test processes running in parallel
// apart.
TEST(RwPngTest, WriteThenReadGivesTheSamePixels) {
  RwUInt8 rgba[3 * 2 * 4];
  // The largest value is 23 * 11 = 253, so none wraps and all 24 bytes differ.
  for (int i = 0; i < 24; ++i) rgba[i] = RwUInt8(i * 11);
  std::string path = ::testing::TempDir() + "rw_png_roundtrip_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(RwPngWrite(path.c_str(), rgba, 3, 2, 4));
  RwInt32 w = 0, h = 0;
  RwUInt8* back = RwPngRead(path.c_str(), &w, &h);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(back[i], rgba[i]) << i;
  RwFree(back);
  EXPECT_EQ(RwPngRead((path + ".missing").c_str(), &w, &h), nullptr);
  std::remove(path.c_str());
}

TEST(RwPngTest, PresentKeepsTheLastFrameAndCapturesTheChosenOne) {
  HostOptionsGet().headless = true;  // never a window in tests
  RwTestScene scene(8);
  RwRGBA grey = {100, 110, 120, 255};
  RwCameraClear(scene.camera, &grey, rwCAMERACLEARIMAGE);
  std::string path = ::testing::TempDir() + "rw_capture_" + std::to_string(getpid()) + ".png";
  // The capture number counts presents from this reset, so earlier tests do not shift which frame
  // is saved.
  RwHostPresentCountReset();
  RwHostFrameCaptureSet(2, path.c_str());
  ASSERT_NE(RwRasterShowRaster(scene.colour, nullptr, rwRASTERFLIPWAITVSYNC), nullptr);
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);  // not yet: the second present is chosen
  RwCameraShowRaster(scene.camera, nullptr, 0);
  EXPECT_EQ(RwHostPresentCount(), 2);
  RwInt32 w, h;
  // Not freed here, unlike the buffer from RwPngRead, which the caller must release with RwFree.
  const RwUInt8* last = RwHostLastFrame(&w, &h);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last[0], 100);
  EXPECT_EQ(last[2], 120);
  RwUInt8* png = RwPngRead(path.c_str(), &w, &h);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png[1], 110);
  RwFree(png);
  // The capture request is global and would otherwise stay set for later tests.
  RwHostFrameCaptureSet(0, nullptr);
  RwHostDisplayShutdown();
  std::remove(path.c_str());
}

}  // namespace

namespace {

// The window path with SDL's dummy video driver: it opens, presents and closes without a display.
TEST(RwPngTest, WindowDisplayRunsWithoutARealDisplay) {
  // Closes any display left from an earlier test, so that the next present opens one with the
  // driver and option set below.
  RwHostDisplayShutdown();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  HostOptionsGet().headless = false;
  RwTestScene scene(8);
  RwHostPresentCountReset();
  EXPECT_NE(RwRasterShowRaster(scene.colour, nullptr, 0), nullptr);
  EXPECT_NE(RwRasterShowRaster(scene.colour, nullptr, 0), nullptr);
  EXPECT_EQ(RwHostPresentCount(), 2);
  RwHostDisplayShutdown();
  // Later tests in this process must not open a window, so the option and the environment are both
  // put back.
  HostOptionsGet().headless = true;
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
