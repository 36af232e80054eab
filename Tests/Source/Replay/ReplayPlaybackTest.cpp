// Recording and playback over the pad feed, a varying frame source and the real random suites:
// from a marker on, the restored controls, the clock's steps, the reseeded suite and the script
// data equal the recording; seeks, the end of the data, exclusivity and the globals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Clock/Clock.h"
#include "Source/Clock/ClockLocal.h"
#include "Source/Num/Num.h"
#include "Source/Replay/Replay.h"
#include "Source/Replay/ReplayLocal.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Input/InputTestFixture.h"
#include "Tests/Support/LuaChunk.h"

namespace {

struct FrameSeen {
  float a, aPrev, aChg, stick;
  int64_t step;
  uint32_t random;
  bool flag;
  int32_t small;
  bool operator==(const FrameSeen&) const = default;
};

uint32_t gStep = 0;
uint32_t FakeFrameTime() {
  return gStep;
}

class ReplayPlayback : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    VkiReplayModuleBoot();
    VkiNumModuleBoot();
  }
  void TearDown() override {
    VkiReplayModuleQuit();
    VkiClockFrameTimeGetCallbackSet(nullptr);
    clockObj.gameClockEnabled = 1;
    InputFixture::TearDown();
  }
  static int64_t GameTs() { return VkiClockTsGameGet()->usec; }

  // Frame i's input: "a" pressed on a pattern, the left stick swinging right.
  static PADStatus Input(int i) { return Pad(i % 3 != 0 ? PAD_BUTTON_A : 0, int8_t(i * 5 % 56)); }

  // One frame as the game runs it: clock, input, the replay refresh, then the scripts' work,
  // which draws from suite 2 and records (or retrieves) its data. A suspended frame holds the
  // previous input and draws nothing, as game logic waits while game time stands.
  FrameSeen RecordFrame(int i, bool suspended, bool data) {
    gStep = 10000 + 1000 * uint32_t(i % 7);
    clockObj.gameClockEnabled = suspended ? 0 : 1;
    int64_t before = GameTs();
    VkiClockModuleRefresh();
    Frame(0, Input(suspended ? i - 1 : i));
    VkeReplayModuleRefresh();
    FrameSeen f{
        Cur(0, "a"),       VkeInputDevCtrlValPrevGet(Dev(0), Ctrl(0, "a")), Chg(0, "a"), Cur(0, "stick_l_r"),
        GameTs() - before, suspended ? 0u : VkeNumRandSuiteUInt32Get(2),    i % 2 == 0,  -i};
    if (data && !suspended) {
      VkeReplayDataBoolRecord(0, f.flag);
      VkeReplayDataBitIntRecord(0, f.small, 7);
    }
    return f;
  }
  FrameSeen PlayFrame(bool data) {
    int64_t before = GameTs();
    VkiClockModuleRefresh();
    Frame(0, Pad(0));  // live input is idle: everything comes from the replay
    VkeReplayModuleRefresh();
    void* a = Ctrl(0, "a");
    FrameSeen f{VkeReplayInputDevCtrlValCurGet(Dev(0), a),
                VkeReplayInputDevCtrlValPrevGet(Dev(0), a),
                VkeReplayInputDevCtrlValChgGet(Dev(0), a),
                VkeReplayInputDevCtrlValCurGet(Dev(0), Ctrl(0, "stick_l_r")),
                GameTs() - before,
                VkeNumRandSuiteUInt32Get(2),
                false,
                0};
    if (data) {
      f.flag = VkeReplayDataBoolRetrieve(0);
      f.small = VkeReplayDataBitIntRetrieve(0, 7);
    }
    return f;
  }
  void Setup(int frames, int dataBits) {
    VkeReplayInputDevAdd(0, Dev(0));
    VkeReplayInputDevCtrlAdd(0, Dev(0), Ctrl(0, "a"));
    VkeReplayInputDevCtrlAdd(0, Dev(0), Ctrl(0, "stick_l_r"));
    ASSERT_TRUE(VkeReplayRecorderInit(0, uint32_t(frames), uint32_t(dataBits)));
    VkiClockFrameTimeGetCallbackSet(FakeFrameTime);
  }

  // Records 40 frames with a marker after frame 10 (frame 15 suspended), then seeks and plays.
  void RoundTrip(bool data) {
    Setup(60, data ? 8 : 0);
    VkeReplayRecorderRecordStart(0);
    std::vector<FrameSeen> recorded;
    for (int i = 0; i < 40; ++i) {
      FrameSeen f = RecordFrame(i, i == 15, data);
      if (i == 10) VkeReplayMarkerInsert(0, 2, 42);
      if (i > 10 && i != 15) recorded.push_back(f);
    }
    VkeReplayRecorderRecordStop(0);
    ASSERT_TRUE(VkeReplayMarkerSeek(0, 42));
    VkeReplayRecorderPlaybackStart(0, 2);
    for (size_t k = 0; k < recorded.size(); ++k) {
      FrameSeen f = PlayFrame(data);
      if (!data) f.flag = recorded[k].flag, f.small = recorded[k].small;
      EXPECT_EQ(f.a, recorded[k].a) << "frame " << k;
      EXPECT_EQ(f.aPrev, recorded[k].aPrev) << "frame " << k;
      EXPECT_EQ(f.aChg, recorded[k].aChg) << "frame " << k;
      EXPECT_EQ(f.stick, recorded[k].stick) << "frame " << k;
      EXPECT_EQ(f.step, recorded[k].step) << "frame " << k;
      EXPECT_EQ(f.random, recorded[k].random) << "frame " << k;
      EXPECT_EQ(f.flag, recorded[k].flag) << "frame " << k;
      EXPECT_EQ(f.small, recorded[k].small) << "frame " << k;
    }
    EXPECT_TRUE(VkeReplayRecorderPlaybackEndChk(0));
    // After the end the values stay and the clock keeps the last step.
    FrameSeen last = PlayFrame(false);
    EXPECT_EQ(last.a, recorded.back().a);
    EXPECT_EQ(last.step, recorded.back().step);
    VkeReplayRecorderPlaybackStop();
    EXPECT_EQ(ReplayRecorderGet(0)->state, REPLAY_STATE_IDLE);
    EXPECT_EQ(clockObj.frameTimeGetCbPtr == FakeFrameTime, false) << "the clock's own source is back";
  }
};

TEST_F(ReplayPlayback, RoundTripFromAMarker) {
  RoundTrip(false);
}

TEST_F(ReplayPlayback, RoundTripWithScriptDataAfterTheRefresh) {
  RoundTrip(true);
}

TEST_F(ReplayPlayback, SeekRestoresAHeldButtonAndPlaybackIsExclusive) {
  Setup(20, 0);
  VkeReplayRecorderRecordStart(0);
  RecordFrame(1, false, false);  // a pressed
  RecordFrame(2, false, false);  // a held
  VkeReplayMarkerInsert(0, 1, 3);
  RecordFrame(3, false, false);
  ASSERT_TRUE(VkeReplayMarkerSeek(0, 3));
  VkeReplayRecorderPlaybackStart(0, 1);
  void* a = Ctrl(0, "a");
  EXPECT_EQ(VkeReplayInputDevCtrlValCurGet(Dev(0), a), 1.0f);
  EXPECT_EQ(VkeReplayInputDevCtrlValPrevGet(Dev(0), a), 1.0f);
  EXPECT_EQ(VkeReplayInputDevCtrlValChgGet(Dev(0), a), 0.0f);
  EXPECT_EQ(VkeReplayInputDevCtrlValCurGet(Dev(1), a), 0.0f) << "a device it does not record";
  EXPECT_EQ(VkeReplayInputDevCtrlValCurGet(Dev(0), reinterpret_cast<void*>(uintptr_t{30})), 0.0f);
  // A second start elsewhere is ignored; record stop on the playing recorder stops the playback.
  ASSERT_TRUE(VkeReplayRecorderInit(1, 10, 0));
  VkeReplayRecorderPlaybackStart(1, 1);
  EXPECT_EQ(ReplayRecorderGet(1)->state, REPLAY_STATE_IDLE);
  VkeReplayRecorderRecordStop(0);
  EXPECT_EQ(mReplayRecorderPlaybackPtr, nullptr);
  EXPECT_EQ(VkeReplayInputDevCtrlValCurGet(Dev(0), a), 0.0f) << "no playback, no values";
  EXPECT_TRUE(VkeReplayMarkerSeek(0, 3));
  VkeReplayRecorderPlaybackStart(0, 1);
  EXPECT_EQ(mReplayRecorderPlaybackPtr, ReplayRecorderGet(0)) << "a new playback can start";
  // Uninitialising the playing recorder stops it too.
  VkeReplayRecorderUnInit(0);
  EXPECT_EQ(mReplayRecorderPlaybackPtr, nullptr);
  EXPECT_EQ(ReplayRecorderGet(0)->state, 0);
}

TEST_F(ReplayPlayback, EveryGlobalRegistersAndRuns) {
  VkiScriptShellBoot();
  VkiInputModuleRegister();
  VkiReplayModuleRegister();
  lua_State* L = VkiScriptStateGet();
  const char* names[] = {"RecorderInit",
                         "RecorderUnInit",
                         "InputDevAdd",
                         "InputDevCtrlAdd",
                         "RecorderRecordStart",
                         "RecorderRecordStop",
                         "MarkerInsert",
                         "MarkerSeek",
                         "RecorderPlaybackStart",
                         "RecorderPlaybackStop",
                         "RecorderPlaybackEndChk",
                         "ModuleRefresh",
                         "InputDevCtrlValCurGet",
                         "InputDevCtrlValPrevGet",
                         "InputDevCtrlValChgGet",
                         "DataBitIntRecord",
                         "DataBitIntRetrieve",
                         "DataBitUIntRecord",
                         "DataBitUIntRetrieve",
                         "DataBoolRecord",
                         "DataBoolRetrieve",
                         "DataRealRecord",
                         "DataRealRetrieve"};
  ASSERT_EQ(sizeof names / sizeof names[0], 23u);
  for (const char* n : names) {
    lua_getglobal(L, (std::string("VkgReplay") + n).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
  const char* script =
      "local ok = VkgReplayRecorderInit(3, 10, 40) VkgReplayRecorderRecordStart(3) "
      "VkgReplayDataRealRecord(3, 1.5) VkgReplayDataBitIntRecord(3, -5, 4) VkgReplayMarkerInsert(3, 1, 9) "
      "local found = VkgReplayMarkerSeek(3, 9) local missing = VkgReplayMarkerSeek(3, 8) "
      "return ok, found, missing, VkgReplayRecorderInit(9, 10, 0)";
  ASSERT_EQ(LuaSourceLoad(L, script, "=test"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 4, 0), 0) << lua_tostring(L, -1);
  EXPECT_TRUE(lua_toboolean(L, 1));
  EXPECT_TRUE(lua_toboolean(L, 2));
  EXPECT_FALSE(lua_toboolean(L, 3));
  EXPECT_FALSE(lua_toboolean(L, 4));
  lua_settop(L, 0);
  VkiScriptShellQuit();
}

}  // namespace
