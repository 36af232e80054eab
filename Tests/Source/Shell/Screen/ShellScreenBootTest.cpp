// Renderer start and stop: modeRw on every failure path, the video mode, the screen camera and its
// rasters, the script-facing start and stop, clears, the progress display and the screenshot.
#include <cstdio>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"
#include "Tests/Source/Map/MapTestMembers.h"
#include "Tests/Source/Shell/Screen/ShellScreenFixture.h"

namespace {

void ExpectRect(const RwRect& r, RwInt32 x, RwInt32 y, RwInt32 w, RwInt32 h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

TEST_F(ShellScreenTest, StartChoosesTheExclusive32BitModeAndBuildsTheScreen) {
  EXPECT_EQ(shell.modeRw, SHELL_MODE_RW_INIT | SHELL_MODE_RW_OPEN | SHELL_MODE_RW_START);
  EXPECT_EQ(RwEngineHostStage(), RW_STAGE_STARTED);
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), 1);  // the first 640 x 480 x 32 with flags exactly 1
  EXPECT_EQ(shell.width, 640);
  EXPECT_EQ(shell.height, 480);
  EXPECT_EQ(shell.depth, 32);
  EXPECT_EQ(shell.hz, 60);
  EXPECT_EQ(shell.format, 0x500);
  EXPECT_EQ(shell.fullscreen, 1);
  EXPECT_EQ(shell.bgColor.alpha, 255);
  EXPECT_EQ(RwGameCubeGetMinRetraceCount(), 2u);
  ExpectRect(shell.progBgRect, 0, 0, 640, 480);
  // The bar's background starts at a quarter of the width and three quarters of the height, and is
  // half the screen wide. The bar sits 2 pixels inside it on every side: 320 - 4 = 316 and 16 - 4
  // = 12.
  ExpectRect(shell.progBarBgRect, 160, 360, 320, 16);
  ExpectRect(shell.progBarRect, 162, 362, 316, 12);
  for (const char* plugin : {"RpWorldPluginAttach", "RtAnimInitialize", "RpUserDataPluginAttach"}) {
    EXPECT_TRUE(RwHostPluginIsAttached(plugin)) << plugin;
  }

  RwCamera* camera = shell.rwCameraPtr;
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(ShellSysScreenCameraReadyChk());
  EXPECT_EQ(RwRasterGetWidth(VkiShellScreenRasterImageGet()), 640);
  EXPECT_EQ(RwRasterGetType(VkiShellScreenRasterZGet()), rwRASTERTYPEZBUFFER);
  // The longer side of the screen gets 1 and the shorter one its share of it: 480 / 640 = 0.75.
  EXPECT_EQ(RwCameraGetViewWindow(camera)->x, 1.0f);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->y, 0.75f);
  EXPECT_EQ(RwCameraGetNearClipPlane(camera), 50.0f);
  EXPECT_EQ(RwCameraGetFarClipPlane(camera), 450000.0f);
  EXPECT_NE(shell.rwCharsetPtr, nullptr);
  EXPECT_GT(shell.rwCharsetDesc.width, 0);
  EXPECT_GT(shell.rwCharsetDesc.height, 0);
}

// Only the width changes, so the screen is 320 x 480 and now the height is the longer side. The
// view window becomes 320 / 480 = 0.667 wide and 1 high, and the new image raster takes the new
// width.
TEST_F(ShellScreenTest, ATallScreenGetsANarrowViewWindow) {
  shell.width = 320;
  ASSERT_EQ(ShellScreenRastersCreate(), 1);
  EXPECT_NEAR(RwCameraGetViewWindow(shell.rwCameraPtr)->x, 0.667f, 1e-3f);
  EXPECT_EQ(RwCameraGetViewWindow(shell.rwCameraPtr)->y, 1.0f);
  EXPECT_EQ(RwRasterGetWidth(VkiShellScreenRasterImageGet()), 320);
}

// Each failing step leaves exactly the bits reached; the stop then undoes exactly those.
TEST_F(ShellScreenTest, AFailedStartKeepsTheBitsReachedAndTheStopUndoesThem) {
  // modeRw is the sum of the stages reached: 1 after init, 3 after open, 7 after start. A failing
  // plugin leaves 1 because plugins are attached between init and open. The camera, raster and
  // frame cases leave 7, as the engine already runs and only the screen is missing. The last field
  // tells whether the failure also asks the shell to shut down.
  struct Case {
    const char* failing;
    uint32_t modeRw;
    bool shutdown;
  } cases[] = {
      {"RwEngineInit", 0, false},       {"RpWorldPluginAttach", 1, false},
      {"RpSkinPluginAttach", 1, false}, {"RpUserDataPluginAttach", 1, false},
      {"RwEngineOpen", 1, false},       {"RwEngineSetVideoMode", 3, true},
      {"RwEngineStart", 3, false},      {"RwCameraCreate", 7, true},
      {"RwRasterCreate", 7, true},      {"RwFrameCreate", 7, true},
  };
  for (const Case& c : cases) {
    // The first round stops the fixture's renderer. Later rounds find it stopped already, so both
    // calls must also work with nothing to undo.
    ShellScreenDestroy();
    ShellQuitRw();
    ASSERT_EQ(RwEngineHostStage(), RW_STAGE_NONE);
    // Cases that expect a shutdown request are followed by one that does not, so the mode is set
    // anew before every start.
    VkeShellModeSet(SHELL_MODE_BOOT);
    RwHostFailNext(c.failing);
    EXPECT_EQ(ShellBootRw(), 0) << c.failing;
    EXPECT_EQ(shell.modeRw, c.modeRw) << c.failing;
    EXPECT_EQ(VkeShellShutdownCheck(), c.shutdown ? 1 : 0) << c.failing;
    EXPECT_EQ(shell.rwCameraPtr, nullptr) << c.failing;
    // Holds for a failure halfway through the screen too: rasters made before the failing step
    // must have been released.
    EXPECT_EQ(RwRasterHostLiveCount(), 0) << c.failing;
    ShellQuitRw();
    EXPECT_EQ(shell.modeRw, 0u) << c.failing;
    EXPECT_EQ(RwEngineHostStage(), RW_STAGE_NONE) << c.failing;
    // Drops the prepared failure so that it cannot hit a later start.
    RwHostFailClear();
  }
  // A normal start must still succeed after ten failed ones, and it leaves the renderer running
  // again.
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(ShellBootRw(), 1);
}

TEST_F(ShellScreenTest, TheOwnerTagIsRestoredAfterTheStart) {
  ShellScreenDestroy();
  ShellQuitRw();
  // Any module other than the one the start uses for itself would do. Without the restore, later
  // allocations would be booked to the wrong owner.
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_MAP);
  EXPECT_EQ(ShellBootRw(), 1);
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), uint32_t{VKE_MODULE_ID_MAP});
  // The current module is global state, so it is put back for the tests that follow.
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_UNKNOWN);
}

// A script stop leaves no screen for the next frame; a script start while running is refused.
TEST_F(ShellScreenTest, ScriptStartAndStopNeverReachAStoppedRenderer) {
  RwCamera* camera = shell.rwCameraPtr;
  // The refusal must leave the running screen alone, hence the check that the camera is still the
  // same object.
  EXPECT_EQ(VkeShellBootRw(), 0);
  EXPECT_EQ(shell.rwCameraPtr, camera);
  EXPECT_EQ(RwEngineHostStage(), RW_STAGE_STARTED);

  VkeShellQuitRw();
  EXPECT_EQ(shell.rwCameraPtr, nullptr);
  EXPECT_EQ(shell.rwCharsetPtr, nullptr);
  EXPECT_EQ(RwEngineHostStage(), RW_STAGE_NONE);
  EXPECT_EQ(VkiShellScreenRasterImageGet(), nullptr);
  // Counted after the stop, so an unchanged number proves that the refresh presented nothing
  // without a screen.
  int64_t presents = RwHostPresentCount();
  VkeShellScreenClear(1, 1);
  VkeShellScreenRefresh();
  EXPECT_EQ(RwHostPresentCount(), presents);
  ShellScreenDestroy();  // idempotent

  EXPECT_EQ(VkeShellBootRw(), 1);
  EXPECT_NE(shell.rwCameraPtr, nullptr);
}

TEST_F(ShellScreenTest, TheDisplayIdIsStoredButNeverReachesTheRenderer) {
  int scriptValue = 0;
  VkeShellRwDisplayIdSet(&scriptValue);
  EXPECT_EQ(VkeShellRwDisplayIdGet(), &scriptValue);
  VkeShellQuitRw();
  EXPECT_EQ(VkeShellBootRw(), 1);  // the stand-in is opened with no display id
}

TEST_F(ShellScreenTest, ClearTakesTheBackgroundColourAndTheFlags) {
  RwRGBA blue = {0, 0, 200, 255};
  VkeShellScreenColorSet(&blue);
  VkeShellScreenClear(1, 0);
  VkeShellScreenRefresh();
  RwInt32 w = 0, h = 0;
  const RwUInt8* frame = RwHostLastFrame(&w, &h);
  ASSERT_NE(frame, nullptr);
  // The frame holds red, green, blue and alpha bytes in turn, so index 2 is the blue of the first
  // pixel.
  EXPECT_EQ(frame[2], 200);
  RwRGBA red = {200, 0, 0, 255};
  // Setting the colour paints nothing by itself. The clear that follows does not select the image,
  // so the next frame still shows blue.
  VkeShellScreenColorSet(&red);
  VkeShellScreenClear(2, 1);  // only 1 selects the image
  VkeShellScreenRefresh();
  frame = RwHostLastFrame(&w, &h);
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(frame[2], 200);
}

TEST_F(ShellScreenTest, ProgressDisplayDrawsItsThreeMapsInTheirRectangles) {
  const uint32_t kBg = 0x310, kBarBg = 0x311, kBar = 0x312;
  struct Map {
    uint32_t guid;
    RwRGBA color;
  } maps[] = {{kBg, {20, 30, 90, 255}}, {kBarBg, {90, 90, 90, 255}}, {kBar, {40, 200, 60, 255}}};
  for (const Map& m : maps) {
    // Each map is a solid 8 x 8 texture in a colour of its own, which makes a swapped pair visible
    // in the golden image.
    MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("p" + std::to_string(m.guid), 8, 8, m.color)});
    ASSERT_NE(MemberBytesLoad(m.guid, MapMemberBytes(MapIo(m.guid), chunk)), 0u);
  }
  VkeShellProgressBgMapSet(kBg);
  VkeShellProgressBarBgMapSet(kBarBg);
  VkeShellProgressBarMapSet(kBar);
  // Works on a copy, so the position and height stay and only the width shrinks, from 316 to 158.
  RwRect half = *VkeShellProgressBarRectGet();
  half.w /= 2;
  VkeShellProgressBarRectSet(&half);
  VkeShellProgressEnable();
  EXPECT_EQ(VkeShellProgressEnableCheck(), 1);
  VkeShellScreenRefresh();
  std::vector<Quad> quads = Covers();
  ASSERT_EQ(quads.size(), 3u);
  // Quads come in drawing order: background, bar background, bar. Corner 0 is the top left and
  // corner 3 lies on the right edge, so the halved bar ends at 162 + 158 = 320.
  EXPECT_EQ(quads[0][3].x, 640.0f);
  EXPECT_EQ(quads[1][0].x, 160.0f);
  EXPECT_EQ(quads[1][0].y, 360.0f);
  EXPECT_EQ(quads[2][3].x, 162.0f + 158.0f);
  ExpectGolden("progress");

  VkeShellProgressDisable();
  VkeShellScreenRefresh();
  EXPECT_TRUE(Covers().empty());
}

TEST_F(ShellScreenTest, TheScreenshotIsTheLastPresentedFrameWrittenAtTheStop) {
  std::string path = ::testing::TempDir() + "shell_screenshot.png";
  // A file left by an earlier run would make the read below succeed even if nothing had been
  // written.
  std::remove(path.c_str());
  HostOptionsGet().screenshot = path;
  RwRGBA green = {0, 180, 0, 255};
  VkeShellScreenColorSet(&green);
  VkeShellScreenClear(1, 1);
  VkeShellScreenRefresh();
  ShellScreenDestroy();
  ShellQuitRw();
  RwInt32 w = 0, h = 0;
  RwUInt8* png = RwPngRead(path.c_str(), &w, &h);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(png[1], 180);
  // The decoded pixels belong to the caller and are released through the renderer's own memory
  // functions.
  RwFree(png);
}

TEST_F(ShellScreenTest, SmallGlobalsKeepTheirFixedAnswers) {
  EXPECT_EQ(VkeShellSysVblankFlagGet(), -1);
  // The setter has no effect on what the getter returns, which stays -1 whatever a script passes.
  VkeShellSysVblankFlagSet(5);
  EXPECT_EQ(VkeShellSysVblankFlagGet(), -1);
  VkeShellScreenFullSet(0);
  EXPECT_EQ(VkeShellScreenFullChk(), 0);
  VkeShellProgressAmtSet(0.5f);
  EXPECT_EQ(VkeShellProgressAmtGet(), 0.5f);
  EXPECT_EQ(VkeShellScreenWidthGet(), 640);
  EXPECT_EQ(VkeShellScreenHeightGet(), 480);
}

}  // namespace
