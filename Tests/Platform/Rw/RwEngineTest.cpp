// Engine stages, video modes, plugin attach order and the memory interface.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"

namespace {

// Walks the engine through its stages (init, open, start and back down) and checks that a call
// made at the wrong stage is refused rather than carried out. The stage, the armed failures, the
// attached plugins and the memory interface are global and outlive a single test, so each test
// depends on the fixture to leave the engine at no stage. Video modes are chosen between open and
// start, plugins attach between init and open. The last test swaps two functions of the memory
// interface and must put them back itself.
class RwEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Cleared first, so that a failure armed by a test and never used up is not still pending when
    // the unwinding calls below run.
    RwHostFailClear();
    // Goes down one stage per pass, from started to open to init to none, so a test that a failed
    // ASSERT ended halfway still leaves the next one a fresh engine.
    while (RwEngineHostStage() != RW_STAGE_NONE) {
      if (RwEngineHostStage() == RW_STAGE_STARTED)
        RwEngineStop();
      else if (RwEngineHostStage() == RW_STAGE_OPEN)
        RwEngineClose();
      else
        RwEngineTerm();
    }
  }
};

TEST_F(RwEngineTest, StagesRunInOrderAndRefuseSkips) {
  EXPECT_FALSE(RwEngineOpen(nullptr));
  ASSERT_TRUE(RwEngineInit(nullptr, 1, 0x40000));
  EXPECT_FALSE(RwEngineInit(nullptr, 1, 0x40000));
  EXPECT_FALSE(RwEngineStart());
  RwEngineOpenParams params{nullptr};
  ASSERT_TRUE(RwEngineOpen(&params));
  ASSERT_TRUE(RwEngineStart());
  EXPECT_EQ(RwEngineHostStage(), RW_STAGE_STARTED);
  EXPECT_TRUE(RwEngineStop());
  EXPECT_TRUE(RwEngineClose());
  EXPECT_TRUE(RwEngineTerm());
  EXPECT_FALSE(RwEngineTerm());
}

TEST_F(RwEngineTest, InjectedFailureHitsOnlyTheNamedCallOnce) {
  // Armed before init, which still succeeds: the failure waits for the call it names. The second
  // open succeeds because the first has used it up.
  RwHostFailNext("RwEngineOpen");
  ASSERT_TRUE(RwEngineInit(nullptr, 1, 0));
  EXPECT_FALSE(RwEngineOpen(nullptr));
  EXPECT_EQ(RwEngineHostStage(), RW_STAGE_INIT);
  EXPECT_TRUE(RwEngineOpen(nullptr));
}

TEST_F(RwEngineTest, The32BitExclusive640x480ModeIsListed) {
  ASSERT_TRUE(RwEngineInit(nullptr, 1, 0));
  EXPECT_EQ(RwEngineGetNumVideoModes(), 0);  // not before open
  ASSERT_TRUE(RwEngineOpen(nullptr));
  int found = -1;
  for (int i = 0; i < RwEngineGetNumVideoModes() && found < 0; ++i) {
    RwVideoMode m;
    ASSERT_NE(RwEngineGetVideoModeInfo(&m, i), nullptr);
    // The flags are compared for equality, so a mode with further flags set does not count as a
    // match.
    if (m.width == 640 && m.height == 480 && m.depth == 32 && m.flags == rwVIDEOMODEEXCLUSIVE) found = i;
  }
  ASSERT_GE(found, 0);
  ASSERT_TRUE(RwEngineSetVideoMode(found));
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), found);
  RwVideoMode m;
  // Valid indices run from 0 to the count less one, so the count itself is the first index
  // refused.
  EXPECT_EQ(RwEngineGetVideoModeInfo(&m, RwEngineGetNumVideoModes()), nullptr);
  ASSERT_TRUE(RwEngineStart());
  EXPECT_FALSE(RwEngineSetVideoMode(found));  // modes change only between open and start
}

TEST_F(RwEngineTest, PluginsAttachBetweenInitAndOpenAndCanBeMadeToFail) {
  EXPECT_FALSE(RpWorldPluginAttach());
  ASSERT_TRUE(RwEngineInit(nullptr, 1, 0));
  RwHostFailNext("RpSkinPluginAttach");
  EXPECT_TRUE(RpWorldPluginAttach());
  EXPECT_TRUE(RtAnimInitialize());
  EXPECT_FALSE(RpSkinPluginAttach());
  EXPECT_TRUE(RwHostPluginIsAttached("RpWorldPluginAttach"));
  EXPECT_FALSE(RwHostPluginIsAttached("RpSkinPluginAttach"));
  ASSERT_TRUE(RwEngineOpen(nullptr));
  EXPECT_FALSE(RpUserDataPluginAttach());
  RwEngineClose();
  RwEngineTerm();
  ASSERT_TRUE(RwEngineInit(nullptr, 1, 0));
  EXPECT_FALSE(RwHostPluginIsAttached("RpWorldPluginAttach"));  // each initialisation attaches again
}

// Every allocation goes through the memory interface, with the hint naming the object kind.
std::vector<RwUInt32> gHints;
RwMemoryFunctions gSaved;
// Both hooks forward through gSaved, which must be filled before they are installed.
void* CountingMalloc(size_t size, RwUInt32 hint) {
  gHints.push_back(hint);
  return gSaved.rwmalloc(size, hint);
}
void* CountingCalloc(size_t n, size_t size, RwUInt32 hint) {
  gHints.push_back(hint);
  return gSaved.rwcalloc(n, size, hint);
}

TEST_F(RwEngineTest, AllocationsGoThroughTheMemoryInterfaceWithHints) {
  gSaved = *RwOsGetMemoryInterface();
  RwOsGetMemoryInterface()->rwmalloc = CountingMalloc;
  RwOsGetMemoryInterface()->rwcalloc = CountingCalloc;
  gHints.clear();
  RwCamera* camera = RwCameraCreate();
  RwRaster* raster = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);
  *RwOsGetMemoryInterface() = gSaved;
  // Checked only after the interface is restored: a failed ASSERT returns at once and would leave
  // the counting hooks in place for later tests.
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(raster, nullptr);
  ASSERT_GE(gHints.size(), 2u);
  EXPECT_EQ(gHints[0], rwMEMHINTDUR_EVENT | 0x05u);  // the camera object kind
  // Only the duration bits are compared, so a hint that names an object kind but no duration fails
  // here.
  for (RwUInt32 h : gHints) EXPECT_NE(h & rwMEMHINTDUR_MASK, rwMEMHINTDUR_NADURATION);
  RwRasterDestroy(raster);
  RwCameraDestroy(camera);
}

}  // namespace
