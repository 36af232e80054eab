// The clock's globals as scripts see them: every registration accepted and values through the bridge.
#include <string>

#include "Base/Log.h"
#include "Tests/Source/Clock/ClockTestFixture.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Boots the clock at its fixed time, registers its globals in a fresh Lua state and calls them
// from script text. The error sink counts messages from registration to the end of the test, so a
// test can check at its end that the script calls logged none either. Results turns whatever a
// chunk returns into one string, which lets several results be compared at once.
int gErrors = 0;
void CountingSink(VkLogChannel_, const char*) {
  ++gErrors;
}

class ClockScriptFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    ClockTestBoot();
    gErrors = 0;
    // The sink goes in before the registration, so that a refused global is counted.
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, CountingSink);
    VkiClockModuleRegister();
  }
  void TearDown() override {
    // The sink is global to the log and would otherwise go on counting in later tests.
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    ScriptFixture::TearDown();
  }

  // The results of `source` as numbers joined by spaces.
  std::string Results(const char* source) {
    std::string out;
    const int n = Run(source);
    // std::to_string prints six decimals, hence the expected form "3.000000".
    for (int i = 1; i <= n; ++i) out += (i > 1 ? " " : "") + std::to_string(Number(i));
    return out;
  }

  VkLogSink savedSink_ = nullptr;
};

}  // namespace

TEST_F(ClockScriptFixture, AllGlobalsRegister) {
  const char* names[] = {"GameHmscGet",
                         "GameHmscSet",
                         "GameYmdGet",
                         "GameYmdSet",
                         "GameRatioSecsPerMinGet",
                         "GameRatioSecsPerMinSet",
                         "GameRatioMinsPerHourGet",
                         "GameRatioMinsPerHourSet",
                         "GameRatioHoursPerDayGet",
                         "GameRatioHoursPerDaySet",
                         "GameRatioDaysPerMonthGet",
                         "GameRatioDaysPerMonthSet",
                         "GameRatioMonthsPerYearGet",
                         "GameRatioMonthsPerYearSet",
                         "GameSpeedGet",
                         "GameSpeedSet",
                         "GameSuspend",
                         "GameResume",
                         "GameTsObjSet",
                         "GameTsDiffObjGet",
                         "ModuleRefresh",
                         "ModuleTimestepProfile",
                         "RealUtcHmscGet",
                         "RealUtcYmdGet"};
  EXPECT_EQ(gErrors, 0);
  // The table leaves out the common prefix, which is put back here for the lookup.
  for (const char* name : names) EXPECT_FALSE(GlobalIsNil((std::string("VkgClock") + name).c_str())) << name;
}

TEST_F(ClockScriptFixture, CalendarThroughTheBridge) {
  EXPECT_EQ(
      Results("VkgClockGameYmdSet(3, 4, 5) VkgClockGameHmscSet(12, 0, 0, 0) return VkgClockGameYmdGet()"),
      "3.000000 4.000000 5.000000");
  EXPECT_EQ(Results("return VkgClockGameHmscGet()"), "12.000000 0.000000 0.000000 0.000000");
  // A ratio of 0 is refused, so the getter still gives the boot value of 30.
  EXPECT_EQ(Results("VkgClockGameRatioDaysPerMonthSet(0) return VkgClockGameRatioDaysPerMonthGet()"),
            "30.000000");
  // January reads as month 0 from the real clock, while the game calendar above counts months from
  // 1.
  EXPECT_EQ(Results("return VkgClockRealUtcYmdGet()"), "2026.000000 0.000000 31.000000");
  // Suspension must leave the speed setting alone. 0.5 is exact in a float, so the printed text is
  // exact too.
  EXPECT_EQ(Results("VkgClockGameSpeedSet(0.5) VkgClockGameSuspend() VkgClockModuleRefresh() "
                    "return VkgClockGameSpeedGet()"),
            "0.500000");
  EXPECT_EQ(VkiClockGameSuspendChk(), 1);
  // No member is set under this id here, and a missing member answers 0 instead of raising an
  // error.
  EXPECT_EQ(Results("return VkgClockGameTsDiffObjGet(291)"), "0.000000");
  EXPECT_EQ(gErrors, 0);
}
