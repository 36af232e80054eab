// Golden frames of a sky with a lit ball in front: the four quarter days of a sky from a disc
// made by mkdisc, and the clouds of a writer-made sky after they have scrolled.
#include "Tests/Source/Sky/SkyTestFixture.h"

namespace {

class SkyGoldenTest : public SkyFixture {
 protected:
  void SetUp() override {
    SkyFixture::SetUp();
    SceneMake();
    MbrSkyIo io = SkyIo();
    io.windSpeed = 400;
    io.windDir = 30;
    ASSERT_NE(SkyLoad(io), 0u);
  }
};

class SkyDiscTest : public SkyFixture {
 protected:
  bool FromDisc() const override { return true; }
  void SetUp() override {
    SkyFixture::SetUp();
    SceneMake();
  }
};

TEST_F(SkyDiscTest, FourPartsAndFourTimesOfDay) {
  const SkyRec_* sky = SkyGet(kSky);
  ASSERT_NE(sky, nullptr);
  EXPECT_NE(sky->skyAtomicPtr, nullptr);
  EXPECT_NE(sky->starAtomicPtr, nullptr);
  EXPECT_NE(sky->sunAtomicPtr, nullptr);
  EXPECT_NE(sky->cloudAtomicPtr, nullptr);
  EXPECT_NE(sky->cloudMatrixPtr, nullptr);
  EXPECT_EQ(VkeSkyWindSpeedGet(kSky), 400.0f);
  struct Case {
    uint8_t hour;
    const char* golden;
  } cases[] = {{0, "sky_0000"}, {6, "sky_0600"}, {12, "sky_1200"}, {18, "sky_1800"}};
  for (const Case& c : cases) {
    TimeSet(c.hour);
    VkeSkyEvolve(kSky);
    FrameDraw(kSky);
    EXPECT_TRUE(Golden(c.golden)) << c.golden;
  }
}

// Morning with the sun up the sky, then 20 seconds of game time later.
TEST_F(SkyGoldenTest, CloudsScrollWithTheWind) {
  TimeSet(8);
  VkeSkyEvolve(kSky);
  FrameDraw(kSky);
  EXPECT_TRUE(Golden("sky_0800"));
  for (int i = 0; i < 20; ++i) {
    Tick(1000000);
    VkeSkyEvolve(kSky);
  }
  FrameDraw(kSky);
  EXPECT_TRUE(Golden("sky_0800_scrolled"));
}

}  // namespace
