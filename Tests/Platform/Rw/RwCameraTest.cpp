// Cameras: the view convention, the frustum test table, clears inside views and nested passes.
#include <gtest/gtest.h>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"

namespace {

struct CameraFixture : ::testing::Test {
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  void SetUp() override {
    RwCameraSetFrame(camera, frame);
    RwCameraSetFarClipPlane(camera, 100.0f);
    RwCameraSetNearClipPlane(camera, 1.0f);
    RwV2d window = {1.0f, 0.75f};
    RwCameraSetViewWindow(camera, &window);
  }
  void TearDown() override {
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
  }
  RwV3d View(RwV3d world) {
    RwV3d p;
    RwV3dTransformPoint(&p, &world, RwCameraGetViewMatrix(camera));
    return {p.x / p.z, p.y / p.z, p.z};
  }
};

TEST_F(CameraFixture, ViewMatrixMapsTheWindowToTheUnitSquare) {
  RwV3d centre = View({0, 0, 10});
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  EXPECT_FLOAT_EQ(centre.z, 10.0f);
  // Up is the top of the screen; the right axis points to the viewer's left.
  RwV3d topLeft = View({10, 7.5f, 10});
  EXPECT_NEAR(topLeft.x, 0.0f, 1e-6f);
  EXPECT_NEAR(topLeft.y, 0.0f, 1e-6f);
  RwV3d bottomRight = View({-10, -7.5f, 10});
  EXPECT_NEAR(bottomRight.x, 1.0f, 1e-6f);
  EXPECT_NEAR(bottomRight.y, 1.0f, 1e-6f);
  // Moving the frame moves the view with it.
  RwV3d back = {0, 0, -5};
  RwFrameTranslate(frame, &back, rwCOMBINEREPLACE);
  EXPECT_FLOAT_EQ(View({0, 0, 10}).z, 15.0f);
}

TEST_F(CameraFixture, FrustumTestSortsSpheresIntoOutsideBoundaryInside) {
  struct Case {
    RwSphere sphere;
    RwFrustumTestResult expected;
  } cases[] = {
      {{{0, 0, 50}, 1}, rwSPHEREINSIDE},
      {{{0, 0, 0.5f}, 0.2f}, rwSPHEREOUTSIDE},  // before the near plane
      {{{0, 0, 1}, 0.5f}, rwSPHEREBOUNDARY},    // across the near plane
      {{{0, 0, 100.5f}, 1}, rwSPHEREBOUNDARY},  // across the far plane
      {{{0, 0, 102}, 1}, rwSPHEREOUTSIDE},
      {{{0, 0, -50}, 1}, rwSPHEREOUTSIDE},   // behind
      {{{50, 0, 20}, 1}, rwSPHEREOUTSIDE},   // far to the left
      {{{20, 0, 20}, 1}, rwSPHEREBOUNDARY},  // on the side plane x = z
      {{{0, 17, 20}, 1}, rwSPHEREOUTSIDE},   // above: the window is 0.75 high at distance 1
      {{{0, 16, 20}, 1}, rwSPHEREBOUNDARY},  // 0.8 beyond the top plane: less than its radius
      {{{0, 14, 20}, 1}, rwSPHEREBOUNDARY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, &c.sphere), c.expected)
        << c.sphere.center.x << "," << c.sphere.center.y << "," << c.sphere.center.z;
  }
}

TEST_F(CameraFixture, ClipPlanesSetInEitherOrderAndACrossedPairSeesNothing) {
  ASSERT_NE(RwCameraSetNearClipPlane(camera, 200.0f), nullptr);
  EXPECT_EQ(RwCameraGetNearClipPlane(camera), 200.0f);
  RwSphere s = {{0, 0, 150}, 1};
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &s), rwSPHEREOUTSIDE);
  ASSERT_NE(RwCameraSetFarClipPlane(camera, 450000.0f), nullptr);
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &s), rwSPHEREOUTSIDE);  // before the near plane
  s.center.z = 300;
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &s), rwSPHEREINSIDE);
  EXPECT_EQ(RwCameraSetNearClipPlane(camera, 0.0f), nullptr);
}

TEST_F(CameraFixture, ParallelFrustumHasStraightSides) {
  ASSERT_NE(RwCameraSetProjection(camera, rwPARALLEL), nullptr);
  RwSphere far = {{0.5f, 0, 90}, 0.1f}, wide = {{1.5f, 0, 90}, 0.1f};
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &far), rwSPHEREINSIDE);
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &wide), rwSPHEREOUTSIDE);
}

TEST_F(CameraFixture, ClearTouchesOnlyTheCamerasView) {
  RwRaster* screen = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);
  RwRaster* view = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  RwRect rect = {2, 3, 4, 2};
  ASSERT_NE(RwRasterSubRaster(view, screen, &rect), nullptr);
  RwCameraSetRaster(camera, view);
  RwRGBA red = {255, 0, 0, 255};
  RwCameraClear(camera, &red, rwCAMERACLEARIMAGE);
  int painted = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(RwRasterPixelGet(screen, x, y).red, inside ? 255 : 0) << x << "," << y;
      painted += inside;
    }
  }
  EXPECT_EQ(painted, 8);
  RwRasterDestroy(screen);
  EXPECT_EQ(RwRasterPixelGet(view, 0, 0).red, 0);  // the view of a destroyed raster shows nothing
  RwCameraClear(camera, &red, rwCAMERACLEARIMAGE);
  RwRasterDestroy(view);
  EXPECT_EQ(RwCameraGetRaster(camera), nullptr);
}

TEST_F(CameraFixture, NestedPassesHandTheCurrentCameraBack) {
  RwCamera* outer = RwCameraCreate();
  ASSERT_EQ(RwCameraGetCurrentCamera(), nullptr);
  RwCameraBeginUpdate(outer);
  RwCameraBeginUpdate(camera);
  EXPECT_EQ(RwEngineInstance->curCamera, camera);
  RwCameraEndUpdate(camera);
  EXPECT_EQ(RwEngineInstance->curCamera, outer);
  RwCameraDestroy(outer);  // destroying the current camera closes its pass
  EXPECT_EQ(RwEngineInstance->curCamera, nullptr);
}

}  // namespace
