// Cameras: loading, view configurations and windows, the console slot, picking and world-to-screen,
// map targets, refused records, the globals and golden frames of two screen cameras.
#include <cmath>
#include <string>

#include "Platform/Rw/RwFrame.h"
#include "Source/Prim/Prim.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tools/MbrWriter/MbrConsole.h"

namespace {

// Loads camera members from records built in memory and checks each result twice: through the
// module's getters and on the renderer camera behind the record. A test fills an MbrCameraIo,
// sends it through CameraLoad, then finds the member again by its id; setters change that live
// camera and the view is read once more. Drawing happens between VkeCameraRenderBegin and
// VkeCameraRenderEnd. The world, the shell mode and the clock are shared state, so loops that
// reuse an id destroy all members first, and tests that provoke a failed load or stop the world
// module put things back before going on.
constexpr uint32_t kCam = 0x200;

TEST_F(CameraFixture, LoadsWithItsPlanesPlacementAndRasters) {
  MbrCameraIo io = ScreenCamera(kCam, 0);
  io.spatial.pos = {1, 2, 3};
  io.spatial.scale = {5, 5, 5};  // ignored: a camera's scale is 1
  io.bgColor = {10, 20, 30, 255};
  io.fov = 60;
  // The exact total, 134, is checked here; other tests ask only for a nonzero result, since 0 is
  // what a failed load returns.
  ASSERT_EQ(CameraLoad(io), 5u + 1u + 128u);
  CameraRec_* c = CameraGet(kCam);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(VkeCameraClipNearGet(kCam), 50.0f);
  EXPECT_EQ(VkeCameraClipFarGet(kCam), 450000.0f);
  EXPECT_EQ(VkeCameraFovGet(kCam), 60.0f);
  EXPECT_EQ(c->objHdrRec.pvsNode, 255);
  EXPECT_EQ(c->transformRec.scale.x, 1.0f);
  EXPECT_EQ(VkeTransformPosWsGet(kCam)->y, 2.0f);
  EXPECT_EQ(c->transformRec.syncFlags, 0u) << "synced by the loader";
  // Read from the renderer's own frame with no render begin in between, so a position that had
  // only reached the transform record would fail here.
  EXPECT_EQ(RwFrameGetMatrix(RwCameraGetFrame(Rw(kCam)))->pos.z, 3.0f);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  EXPECT_EQ(VkeCameraColorGet(kCam)->green, 20);
  RwRect r = SubRect(kCam);
  EXPECT_EQ(r.w, 640);
  EXPECT_EQ(r.h, 480);
  EXPECT_EQ(RwRasterGetType(RwCameraGetZRaster(Rw(kCam))), rwRASTERTYPEZBUFFER);
  // Missing members: zeros and nulls, setters ignored.
  EXPECT_EQ(VkeCameraColorGet(0x7777), nullptr);
  EXPECT_EQ(VkeCameraFovGet(0x7777), 0.0f);
  // True rather than false, so a loop that waits for the fade of a missing camera ends.
  EXPECT_TRUE(VkeCameraFadeDoneCheck(0x7777));
  VkeCameraRenderBegin(0x7777);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
}

TEST_F(CameraFixture, ViewConfigurationsAndTheirSubRasters) {
  // Only configs 9 and 12 use the given rectangle; the fixed ones ignore it. Config 9 also fits it
  // to the 640 x 480 screen. An x of -5 becomes 0 and the width stays 640. For {650, 470, 100,
  // 100}, x is held at 639, the last column, which leaves 640 - 639 = 1 of width, and 480 - 470 =
  // 10 of height.
  struct {
    int32_t config;
    RwRect given, want;
  } table[] = {
      {0, {}, {0, 0, 640, 480}},
      {1, {}, {0, 0, 320, 480}},
      {2, {}, {320, 0, 320, 480}},
      {3, {}, {0, 0, 640, 240}},
      {4, {}, {0, 240, 640, 240}},
      {5, {}, {0, 0, 320, 240}},
      {6, {}, {320, 0, 320, 240}},
      {7, {}, {0, 240, 320, 240}},
      {8, {}, {320, 240, 320, 240}},
      {9, {10, 20, 100, 50}, {10, 20, 100, 50}},
      {9, {-5, 0, 640, 480}, {0, 0, 640, 480}},
      {9, {650, 470, 100, 100}, {639, 470, 1, 10}},
      {12, {7, 8, 9, 10}, {7, 8, 9, 10}},  // any other value keeps the rectangle
  };
  for (auto& row : table) {
    // Each row loads the same id, so the camera of the row before has to go first.
    VkiWorldMbrDestroyAll();
    MbrCameraIo io = ScreenCamera(kCam, row.config);
    io.viewRect = row.given;
    ASSERT_NE(CameraLoad(io), 0u) << row.config;
    const RwRect* got = VkeCameraViewRectGet(kCam);
    EXPECT_EQ(got->x, row.want.x) << row.config;
    EXPECT_EQ(got->y, row.want.y) << row.config;
    EXPECT_EQ(got->w, row.want.w) << row.config;
    EXPECT_EQ(got->h, row.want.h) << row.config;
    // The stored rectangle and the raster are separate results: the first could be right while the
    // renderer still drew to another part of the screen.
    RwRect sub = SubRect(kCam);
    EXPECT_EQ(sub.x, row.want.x) << "the colour raster is a view of the screen's, config " << row.config;
    EXPECT_EQ(sub.w, row.want.w) << row.config;
  }
  // Uses the camera the last row left behind, whose rectangle is 9 wide on a screen of 640.
  EXPECT_EQ(VkeCameraViewScaleWidthGet(kCam), 9.0f / 640.0f);
  // A width of 0 fails its sub-raster and keeps the view window.
  VkeCameraViewConfigSet(kCam, 0);
  // Config 0 has just given the camera a full-screen view in place of the 9 x 10 one, so this
  // window is the value that must survive the failed change below.
  RwV2d before = *RwCameraGetViewWindow(Rw(kCam));
  RwRect empty = {0, 0, 0, 100};
  VkeCameraViewRectSet(kCam, &empty);
  // Setting a rectangle moves the camera from config 0 to 9, even when no sub-raster can be made
  // from it.
  EXPECT_EQ(VkeCameraViewConfigGet(kCam), 9);
  EXPECT_EQ(RwCameraGetViewWindow(Rw(kCam))->x, before.x);
  // A zoom of 3 would triple the window if it were recomputed, so an unchanged x shows that the
  // setter left it alone.
  VkeCameraZoomSet(kCam, 3.0f);
  EXPECT_EQ(RwCameraGetViewWindow(Rw(kCam))->x, before.x) << "and so do the window's setters";
  RwV2d px = {1, 1};
  // With no width there is no pixel to look through, so the pick answers null instead of a
  // direction.
  EXPECT_EQ(VkeCameraPickV3dGet(kCam, &px), nullptr);
}

TEST_F(CameraFixture, ViewWindows) {
  // The width is first multiplied by the aspect, then both sides are divided by the larger one and
  // multiplied by zoom and by fov / 90. For 640 x 480 at aspect 0.5 the width counts as 320,
  // giving 320 / 480 = 2/3 and 1. For 320 x 480 at aspect 2 it counts as 640, giving 1 and 480 /
  // 640 = 0.75. The field of view scales linearly: 45 degrees gives 0.5, not the tangent of the
  // half angle.
  struct {
    RwRect rect;
    float aspect, zoom;
    int32_t fov;
    float wx, wy;
  } table[] = {{{0, 0, 640, 480}, 1, 1, 90, 1, 0.75f},          {{0, 0, 240, 320}, 1, 1, 90, 0.75f, 1},
               {{0, 0, 640, 480}, 1, 2, 90, 2, 1.5f},           {{0, 0, 640, 480}, 1, 1, 45, 0.5f, 0.375f},
               {{0, 0, 640, 480}, 0.5f, 1, 90, 2.0f / 3.0f, 1}, {{0, 0, 320, 480}, 2, 1, 90, 1, 0.75f}};
  for (auto& row : table) {
    VkiWorldMbrDestroyAll();
    // Config 9 is needed for the row's own rectangle to be used.
    MbrCameraIo io = ScreenCamera(kCam, 9);
    io.viewRect = row.rect;
    io.aspectRatio = row.aspect;
    io.zoom = row.zoom;
    io.fov = row.fov;
    ASSERT_NE(CameraLoad(io), 0u);
    const RwV2d* w = RwCameraGetViewWindow(Rw(kCam));
    EXPECT_FLOAT_EQ(w->x, row.wx) << row.rect.w << "x" << row.rect.h << " aspect " << row.aspect;
    EXPECT_FLOAT_EQ(w->y, row.wy) << row.rect.w << "x" << row.rect.h << " aspect " << row.aspect;
  }
  // The last row left x at 1 with a field of view of 90, so 45 must halve it at once, without a
  // reload.
  VkeCameraFovSet(kCam, 45.0f);
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(Rw(kCam))->x, 0.5f);
}

TEST_F(CameraFixture, PickAndWorldToScreenRoundTrip) {
  // Config 2 is the right half, which starts at screen column 320. The pixels below still count
  // from the view's own corner: {160, 240} is its centre and {319, 479} its last pixel.
  MbrCameraIo io = ScreenCamera(kCam, 2);
  io.spatial.pos = {3, 4, -20};
  io.spatial.orient = {10, 30, 0};
  ASSERT_NE(CameraLoad(io), 0u);
  VkeCameraRenderBegin(kCam);  // syncs the frame
  VkeCameraRenderEnd(kCam);
  const RwV3d pos = *VkeTransformPosWsGet(kCam);
  for (RwV2d px : {RwV2d{160, 240}, RwV2d{0, 0}, RwV2d{319, 479}, RwV2d{40, 400}}) {
    RwV3d* dir = VkeCameraPickV3dGet(kCam, &px);
    ASSERT_NE(dir, nullptr);
    // The pick gives a direction, not a point, so the camera's position is added before the way
    // back to the screen.
    RwV3d point = {pos.x + dir->x, pos.y + dir->y, pos.z + dir->z};
    RwV3d* ss = VkeCameraWsToSsTransform(kCam, &point);
    ASSERT_NE(ss, nullptr);
    EXPECT_NEAR(ss->x, px.x, 1e-2f);
    EXPECT_NEAR(ss->y, px.y, 1e-2f);
    // The point comes back at depth 1, so a picked direction reaches exactly one unit along the
    // at-axis and is longer than 1 away from the centre.
    EXPECT_NEAR(ss->z, 1.0f, 1e-4f);
  }
  // The centre pixel looks along the camera's at-axis.
  RwV2d centre = {160, 240};
  RwV3d dir = *VkeCameraPickV3dGet(kCam, &centre);
  const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(Rw(kCam)));
  // Dividing by the length compares the direction alone, whatever length the pick gives it.
  float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  EXPECT_NEAR(dir.x / len, m->at.x, 1e-4f);
  EXPECT_NEAR(dir.y / len, m->at.y, 1e-4f);
  EXPECT_NEAR(dir.z / len, m->at.z, 1e-4f);
}

TEST_F(CameraFixture, MapTargetsTakeTheMapsRasterAndStayOffTheScreen) {
  MbrMember map(VKE_MODULE_ID_MAP);
  MbrMapIo mapIo;
  mapIo.guid = 0x210;
  MbrMapRecord(map, mapIo, MbrPiTexDictChunk({MbrPiTextureSolid("t", 64, 32, {1, 2, 3, 4})}));
  ASSERT_NE(MemberBytesLoad(0x210, map.Bytes()), 0u);
  // The handle has to be taken before the camera loads, because that load replaces the map's
  // raster.
  const uint32_t oldRaster = VkeMapRasterGet(0x210);
  MbrCameraIo io = ScreenCamera(kCam, 0);
  // An index into the reference list, not an id: 0 picks 0x210, the list's one entry.
  io.mapTargetId = 0;
  ASSERT_NE(CameraLoad(io, {0x210}), 0u);
  CameraRec_* c = CameraGet(kCam);
  EXPECT_EQ(c->isMapTarget, 1);
  RwRaster* colour = RwCameraGetRaster(Rw(kCam));
  EXPECT_EQ(RwRasterGetType(colour), rwRASTERTYPECAMERATEXTURE);
  EXPECT_EQ(VkiMapRasterGet(0x210), colour) << "the map's texture shows what the camera draws";
  EXPECT_EQ(RwRasterFromHandle(oldRaster), nullptr) << "its old raster is gone";
  // The size comes from the map's 64 x 32 texture, although config 0 would mean the full screen
  // for a screen camera.
  EXPECT_EQ(VkeCameraViewRectGet(kCam)->w, 64);
  EXPECT_EQ(VkeCameraViewRectGet(kCam)->h, 32);
  // The view setters store and recompute only the window: the map's raster is never a view.
  VkeCameraViewConfigSet(kCam, 1);
  // A raster that is its own parent is not a sub-raster. Had config 1 cut out a left half, as it
  // does on the screen, the parent would be another raster.
  EXPECT_EQ(RwRasterGetParent(colour), colour);
  // Render end flushes; the map keeps its raster when the camera goes.
  VkeCameraRenderBegin(kCam);
  EXPECT_EQ(RwCameraGetCurrentCamera(), Rw(kCam));
  VkeCameraRenderEnd(kCam);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  VkiWorldMbrUnload(kCam);
  // Only the camera was unloaded. The map must still hold the same raster, or its texture would
  // point at something already destroyed.
  EXPECT_EQ(VkiMapRasterGet(0x210), colour);
  // A target index outside the list makes a screen camera.
  io.mapTargetId = 5;
  ASSERT_NE(CameraLoad(io, {0x210}), 0u);
  EXPECT_EQ(CameraGet(kCam)->isMapTarget, 0);
  EXPECT_EQ(RwRasterGetType(RwCameraGetRaster(Rw(kCam))), rwRASTERTYPECAMERA);
}

TEST_F(CameraFixture, RenderEndDrawsOnlyARealConsoleInItsSlot) {
  MbrMember console(VKE_MODULE_ID_CONSOLE);
  MbrConsoleIo cio;
  cio.guid = 0x220;
  MbrConsoleRecord(console, cio);
  ASSERT_NE(MemberBytesLoad(0x220, console.Bytes()), 0u);
  VkeConsoleShow(0x220);
  VkeConsoleTextSet(0x220, 0, 0, "hello");
  MbrMember rtti(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(rtti, 0x221, -1);
  ASSERT_NE(MemberBytesLoad(0x221, rtti.Bytes()), 0u);
  // The draw log is the evidence here: it counts what reaches the renderer, so no picture is
  // needed. TearDown turns it off again.
  RwHostDrawLogEnable(TRUE);
  // The camera's first reference fills its console slot. The first pass puts a type member there,
  // the second the real console, with both loaded each time so that only the slot differs.
  for (uint32_t slot0 : {0x221u, 0x220u}) {
    VkiWorldMbrDestroyAll();
    ASSERT_NE(MemberBytesLoad(0x220, console.Bytes()), 0u);
    // The shown state and the text belong to the member just loaded again, so both are set anew on
    // each pass.
    VkeConsoleShow(0x220);
    VkeConsoleTextSet(0x220, 0, 0, "hello");
    ASSERT_NE(MemberBytesLoad(0x221, rtti.Bytes()), 0u);
    ASSERT_NE(CameraLoad(ScreenCamera(kCam, 0), {slot0}), 0u);
    // The slot keeps the id even when it names no console, so the check of its kind happens at
    // render end and not at load.
    EXPECT_EQ(VkeCameraConsoleGet(kCam), slot0);
    // Cleared after the loads, so the count covers the begin and end pair alone.
    RwHostDrawLogClear();
    VkeCameraRenderBegin(kCam);
    VkeCameraRenderEnd(kCam);
    if (slot0 == 0x221u)
      EXPECT_EQ(RwHostDrawLogCount(), 0) << "a type member in the slot is no console";
    else
      EXPECT_GT(RwHostDrawLogCount(), 0);
  }
  // The setter stores the id without looking at its kind, just as the load does.
  VkeCameraConsoleSet(kCam, 0x221);
  EXPECT_EQ(VkeCameraConsoleGet(kCam), 0x221u);
}

TEST_F(CameraFixture, BadRecordsFailTheLoadAndLeaveNothing) {
  MbrMember m(VKE_MODULE_ID_CAMERA);
  // The record stops after an id and two more fields, far short of a whole camera.
  m.Record(VKE_MODULE_ID_CAMERA).U32(kCam).S32(-1).U32(0);
  EXPECT_EQ(MemberBytesLoad(kCam, m.Bytes()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);  // the failed load asked for shutdown
  // A map target whose map has no size (a type member) fails after the allocation.
  MbrMember rtti(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(rtti, 0x221, -1);
  ASSERT_NE(MemberBytesLoad(0x221, rtti.Bytes()), 0u);
  MbrCameraIo io = ScreenCamera(kCam, 0);
  io.mapTargetId = 0;
  // Counted after the type member is in and just before the camera load, so any raster the failed
  // load leaves alive shows as a difference.
  int32_t rasters = RwRasterHostLiveCount();
  EXPECT_EQ(CameraLoad(io, {0x221}), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kCam), nullptr);
  EXPECT_EQ(RwRasterHostLiveCount(), rasters);
  VkeShellModeSet(SHELL_MODE_RUN);
  // Without a renderer world nothing loads.
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  EXPECT_EQ(CameraLoad(ScreenCamera(kCam, 0)), 0u);
  // TearDown destroys the members and quits the world module once more, so the module has to be up
  // again.
  VkiWorldModuleBoot();
}

TEST_F(CameraFixture, EveryGlobalRegisters) {
  VkiCameraModuleRegister();
  lua_State* L = VkiScriptStateGet();
  const char* names[] = {"RenderBegin",
                         "RenderEnd",
                         "RenderLock",
                         "RenderUnlock",
                         "Clear",
                         "ColorGet",
                         "ColorSet",
                         "ClipNearGet",
                         "ClipNearSet",
                         "ClipFarGet",
                         "ClipFarSet",
                         "AspectRatioGet",
                         "AspectRatioSet",
                         "FovGet",
                         "FovSet",
                         "ZoomGet",
                         "ZoomSet",
                         "ViewConfigGet",
                         "ViewConfigSet",
                         "ViewRectGet",
                         "ViewRectSet",
                         "ViewScaleWidthGet",
                         "ViewScaleHeightGet",
                         "FogEnable",
                         "FogDisable",
                         "FogColorGet",
                         "FogColorSet",
                         "FogStartDistGet",
                         "FogStartDistSet",
                         "FadeColorGet",
                         "FadeColorSet",
                         "FadeDurGet",
                         "FadeDurSet",
                         "FadeIn",
                         "FadeOut",
                         "FadeDisable",
                         "FadeDoneCheck",
                         "FadeInDoneEventSet",
                         "FadeOutDoneEventSet",
                         "ConsoleGet",
                         "ConsoleSet",
                         "PickV3dGet",
                         "WsToSsTransform"};
  // Guards the list itself: a name dropped from it by mistake would otherwise go untested without
  // any sign.
  ASSERT_EQ(sizeof names / sizeof names[0], 43u);
  for (const char* n : names) {
    lua_getglobal(L, (std::string("VkgCamera") + n).c_str());
    // A name that was never registered reads as nil, which is no C function.
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
}

// Two screen cameras side by side over one screen: the left clears blue and draws a red box and
// line, the right clears green and draws the same under a half-way fade to black.
TEST_F(CameraFixture, GoldenTwoScreenCameras) {
  MbrMember bundle(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo state;
  state.guid = 0x230;
  state.State(6, 0).State(8, 0).State(10, rwBLENDSRCALPHA).State(11, rwBLENDINVSRCALPHA).State(12, 1);
  MbrRenderStateRecord(bundle, state);
  ASSERT_NE(MemberBytesLoad(0x230, bundle.Bytes()), 0u);
  MbrCameraIo left = ScreenCamera(0x231, 1), right = ScreenCamera(0x232, 2);
  left.bgColor = {20, 40, 120, 255};
  right.bgColor = {20, 110, 40, 255};
  // Goes through pointers so that the two records themselves change, not copies of them.
  for (MbrCameraIo* io : {&left, &right}) {
    io->spatial.pos = {0, 0, -10};
    io->fadeColor = {0, 0, 0, 255};
    io->fadeDur = 2.0f;
    // Index 0 of the reference list passed to each load, whose one entry is the bundle 0x230.
    io->stateId = 0;
  }
  ASSERT_NE(CameraLoad(left, {0x230}), 0u);
  ASSERT_NE(CameraLoad(right, {0x230}), 0u);
  VkeCameraClipNearSet(0x231, 0.5f);  // the load's 50 units would clip this small scene
  VkeCameraClipNearSet(0x232, 0.5f);
  VkeCameraFadeIn(0x232);
  // One second of the two-second fade. Tick cuts it into 30 steps of 33333 microseconds and a last
  // one of 10.
  Tick(1000000);  // half the fade
  RwRGBA red = {230, 40, 40, 255};
  for (uint32_t cam : {0x231u, 0x232u}) {
    // Each camera clears only its own half, so the second pass leaves the first picture standing.
    VkeCameraClear(cam, true, true);
    VkeCameraRenderBegin(cam);
    RwV3d a = {-2, -2, 0}, b = {2, 1.5f, 1};
    VkePrimAabbRender(&a, &b, &red);
    RwV3d p = {-3, 2, 2}, q = {3, -2, 2};
    VkePrimLineSeg3dRender(&p, &q, &red);
    VkeCameraRenderEnd(cam);
  }
  // Half of 255 is 127.5, cut down to 127.
  EXPECT_EQ(CameraGet(0x232)->fadeColor.alpha, 127);
  // The whole screen is compared, so a camera that drew outside its half would fail too.
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Camera/golden/two_cameras.png",
                             GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480));
}

}  // namespace
