// Controller devices: stick halves and buttons from the pad feed, error codes, the reset
// combination, resets of missing ports, rumble with the disc-error halt, and lookups.
#include <cstring>
#include <string>

#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/WorldLocal.h"
#include "Tests/Source/Input/InputTestFixture.h"

namespace {

using InputDev = InputFixture;

const char* const kCtrlNames[INPUT_PAD_CTRL_QTY] = {
    "stick_l_x", "stick_l_l", "stick_l_r", "stick_l_y", "stick_l_u", "stick_l_d", "stick_r_x", "stick_r_l",
    "stick_r_r", "stick_r_y", "stick_r_u", "stick_r_d", "dpad_l",    "dpad_r",    "dpad_u",    "dpad_d",
    "a",         "b",         "x",         "y",         "z",         "l",         "r",         "start"};

bool ResetRequested() {
  return (shellSysResetFlag.load() & SHELL_SYS_RESET_RESTART) != 0;
}

// Sticks after the stand-in's circle clamp; every control not named reads 0.0, the signed axes
// always.
TEST_F(InputDev, SticksReadTheirHalvesAfterTheClamp) {
  struct Case {
    int8_t x, y, sx, sy;
    std::vector<std::pair<const char*, float>> nonZero;
  } cases[] = {
      {-56, 0, 0, 0, {{"stick_l_l", 2.2678f * 56 / 127}}},
      {0, 0, 0, 0, {}},
      {56, 0, 0, 0, {{"stick_l_r", 2.2678f * 56 / 127}}},
      {0, 28, 0, 0, {{"stick_l_u", 2.2678f * 28 / 127}}},
      {0, -1, 0, 0, {{"stick_l_d", 2.2678f * 1 / 127}}},
      {-128, 0, 0, 0, {{"stick_l_l", 2.2678f * 56 / 127}}},  // clamped to the rim
      {127, 127, 0, 0, {{"stick_l_r", 2.2678f * 39 / 127}, {"stick_l_u", 2.2678f * 39 / 127}}},
      {0, 0, -44, 0, {{"stick_r_l", 2.8863f * 44 / 127}}},
      {0, 0, 44, -44, {{"stick_r_r", 2.8863f * 31 / 127}, {"stick_r_d", 2.8863f * 31 / 127}}},
      {0, 0, 0, 127, {{"stick_r_u", 2.8863f * 44 / 127}}},
  };
  for (const Case& c : cases) {
    Frame(0, Pad(0, c.x, c.y, c.sx, c.sy));
    for (const char* name : kCtrlNames) {
      float want = 0.0f;
      for (auto& [n, v] : c.nonZero) {
        if (!std::strcmp(n, name)) want = v;
      }
      EXPECT_FLOAT_EQ(Cur(0, name), want)
          << name << " at " << int(c.x) << "," << int(c.y) << "," << int(c.sx) << "," << int(c.sy);
    }
  }
  EXPECT_NEAR(2.2678f * 56 / 127, 1.0f, 1e-3f);
  EXPECT_NEAR(2.8863f * 44 / 127, 1.0f, 1e-3f);
}

TEST_F(InputDev, EachButtonBitDrivesItsControlAlone) {
  const uint16_t bits[] = {0x0001, 0x0002, 0x0008, 0x0004, 0x0100, 0x0200,
                           0x0400, 0x0800, 0x0010, 0x0040, 0x0020, 0x1000};
  for (int k = 0; k < 12; ++k) {
    Frame(1, Pad(bits[k], 56, 56, 44, 44));  // sticks pressed too: they must not leak into buttons
    for (int id = 12; id < INPUT_PAD_CTRL_QTY; ++id) {
      EXPECT_EQ(Cur(1, kCtrlNames[id]), id == 12 + k ? 1.0f : 0.0f)
          << "bit " << bits[k] << " " << kCtrlNames[id];
    }
    for (int id : {0, 3, 6, 9}) EXPECT_EQ(Cur(1, kCtrlNames[id]), 0.0f);
  }
  // Analog trigger bytes are not read.
  PADStatus st = Pad(0);
  st.triggerLeft = st.triggerRight = 255;
  Frame(1, st);
  EXPECT_EQ(Cur(1, "l"), 0.0f);
  EXPECT_EQ(Cur(1, "r"), 0.0f);
}

// Previous and changed values follow the swap: the change of a held button is 0.0.
TEST_F(InputDev, ChangesFollowTheFrames) {
  Frame(0, Pad(PAD_BUTTON_A));
  EXPECT_EQ(Chg(0, "a"), 1.0f);
  Frame(0, Pad(PAD_BUTTON_A));
  EXPECT_EQ(Chg(0, "a"), 0.0f);
  EXPECT_EQ(VkeInputDevCtrlValPrevGet(Dev(0), Ctrl(0, "a")), 1.0f);
  Frame(0, Pad(0));
  EXPECT_EQ(Chg(0, "a"), -1.0f);
}

// While a port reports an error its buffers keep their values, and the change computed from them
// repeats; only "no controller" clears connected.
TEST_F(InputDev, ErrorCodesKeepTheBuffers) {
  struct Case {
    int8_t err;
    bool connected;
  } cases[] = {{PAD_ERR_NO_CONTROLLER, false}, {PAD_ERR_NOT_READY, true}, {PAD_ERR_TRANSFER, true}};
  for (const Case& c : cases) {
    Frame(2, Pad(0));
    Frame(2, Pad(PAD_BUTTON_B, -56));
    ASSERT_TRUE(VkeInputDevConnectChk(Dev(2)));
    Frame(2, Err(c.err));
    Frame(2, Err(c.err));
    EXPECT_EQ(VkeInputDevConnectChk(Dev(2)), c.connected) << int(c.err);
    EXPECT_EQ(Cur(2, "b"), 1.0f) << int(c.err);
    EXPECT_EQ(Chg(2, "b"), 1.0f) << int(c.err);
    EXPECT_FLOAT_EQ(Cur(2, "stick_l_l"), 2.2678f * 56 / 127) << int(c.err);
  }
  // An unknown code changes nothing at all: row 1 keeps the last good reading.
  Frame(2, Pad(PAD_BUTTON_X));
  Frame(2, Err(-7));
  EXPECT_EQ(Cur(2, "x"), 1.0f);
  EXPECT_EQ(Chg(2, "x"), 0.0f);
}

TEST_F(InputDev, ResetCombinationOnTheSixteenthRefresh) {
  shellSysResetFlag.store(0);
  for (int i = 0; i < 15; ++i) Frame(0, Pad(0x1600));
  EXPECT_FALSE(ResetRequested());
  Frame(0, Pad(0x1600));
  EXPECT_TRUE(ResetRequested());
  shellSysResetFlag.store(0);
  Frame(0, Pad(0x1600));  // and on every later refresh while held
  EXPECT_TRUE(ResetRequested());

  // Any other value starts the count again, one more button included.
  shellSysResetFlag.store(0);
  Frame(0, Pad(0x1601));
  for (int i = 0; i < 15; ++i) Frame(0, Pad(0x1600));
  EXPECT_FALSE(ResetRequested());
  Frame(0, Pad(0x1600));
  EXPECT_TRUE(ResetRequested());
  shellSysResetFlag.store(0);

  // Each port counts for itself.
  for (int i = 0; i < 8; ++i) Frame(1, Pad(0x1600));
  for (int i = 0; i < 8; ++i) Frame(3, Pad(0x1600));
  EXPECT_FALSE(ResetRequested());
}

// The sampling resets every missing port at once; the refresh adds its own reset of the port on
// its 61st consecutive refresh without a controller.
TEST_F(InputDev, MissingPortsAreReset) {
  PADStatus r[PAD_MAX_CONTROLLERS] = {Pad(0), Err(PAD_ERR_NO_CONTROLLER), Pad(0), Err(PAD_ERR_NO_CONTROLLER)};
  PADHostFeedPush(r);
  PADHostSample();
  PADHostSample();  // the feed repeats its last reading
  EXPECT_EQ(resets, (std::vector<uint32_t>{0x50000000, 0x50000000}));

  resets.clear();
  std::vector<int> refreshesWithReset;
  for (int n = 1; n <= 130; ++n) {
    VkeInputRefresh();
    if (resets.empty()) continue;
    EXPECT_EQ(resets, (std::vector<uint32_t>{0x40000000, 0x10000000})) << n;
    refreshesWithReset.push_back(n);
    resets.clear();
  }
  EXPECT_EQ(refreshesWithReset, (std::vector<int>{61, 122}));
  EXPECT_FALSE(VkeInputDevConnectChk(Dev(1)));
  EXPECT_TRUE(VkeInputDevConnectChk(Dev(0)));

  // A good reading sets the count back.
  for (int n = 0; n < 30; ++n) VkeInputRefresh();
  PADStatus good[PAD_MAX_CONTROLLERS] = {Pad(0), Pad(0), Pad(0), Pad(0)};
  PADHostFeedPush(good);
  PADHostSample();
  VkeInputRefresh();
  PADHostFeedPush(r);
  PADHostSample();
  resets.clear();
  for (int n = 0; n < 60; ++n) VkeInputRefresh();
  EXPECT_TRUE(resets.empty());
}

TEST_F(InputDev, RumbleStrengthAndStop) {
  struct Case {
    float strength;
    uint32_t command;
  } cases[] = {{0.5f, 0}, {0.51f, 1}, {1.0f, 1}, {0.0f, 0}, {-2.0f, 0}};
  for (const Case& c : cases) {
    motors.clear();
    VkeInputDevVibrationStart(Dev(3), c.strength);
    EXPECT_EQ(motors, (std::vector<std::pair<int32_t, uint32_t>>{{3, c.command}})) << c.strength;
  }
  motors.clear();
  VkeInputDevVibrationStop(Dev(3));
  EXPECT_EQ(motors, (std::vector<std::pair<int32_t, uint32_t>>{{3, 0}}));
}

// A handle that is no listed device (null, an action, any other address) reaches no motor.
TEST_F(InputDev, RumbleIgnoresForeignHandles) {
  void* action = VkeInputActionCreate("jump");
  int local = 0;
  for (void* h : {static_cast<void*>(nullptr), action, static_cast<void*>(&local)}) {
    VkeInputDevVibrationStart(h, 1.0f);
    VkeInputDevVibrationStop(h);
  }
  EXPECT_TRUE(motors.empty());
}

// The shell's latch halts every motor while a disc error stands, keeping the requests; a start
// meanwhile is only remembered, and the resume sends what each port last asked for.
TEST_F(InputDev, DiscErrorHaltsAndResumesRumble) {
  VkeInputDevVibrationStart(Dev(0), 1.0f);
  VkeInputDevVibrationStart(Dev(2), 1.0f);
  motors.clear();
  worldObj.loadErrorCbCode = GCN_ERROR_WAIT;
  ShellDiscErrorLatchRefresh();
  ASSERT_EQ(VkeShellErrorDiscCheck(), 1);
  EXPECT_EQ(motors, (std::vector<std::pair<int32_t, uint32_t>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  motors.clear();
  VkeInputDevVibrationStart(Dev(1), 1.0f);
  VkeInputDevVibrationStart(Dev(2), 0.2f);
  EXPECT_TRUE(motors.empty());
  worldObj.loadErrorCbCode = GCN_ERROR_NONE;
  ShellDiscErrorLatchRefresh();
  ASSERT_EQ(VkeShellErrorDiscCheck(), 0);
  EXPECT_EQ(motors, (std::vector<std::pair<int32_t, uint32_t>>{{0, 1}, {1, 1}, {2, 0}, {3, 0}}));
}

TEST_F(InputDev, Lookups) {
  void* pad2 = VkeInputDevIdGet("pad", 2);
  ASSERT_NE(pad2, nullptr);
  EXPECT_EQ(static_cast<InputDevRec_*>(pad2)->devType, 2);
  EXPECT_EQ(VkeInputDevIdGet("pad", 4), nullptr);
  EXPECT_EQ(VkeInputDevIdGet("pad", -1), nullptr);
  EXPECT_EQ(VkeInputDevIdGet("pa", 0), nullptr);
  EXPECT_STREQ(VkiInputDevNameGet(pad2), "pad");

  const struct {
    const char* name;
    uintptr_t id;
  } ctrls[] = {{"stick_l_x", 0}, {"stick_l_l", 1}, {"dpad_d", 15}, {"start", 23},
               {"A", 0},         {"jump", 0},      {"", 0}};
  for (auto& c : ctrls)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(VkeInputDevCtrlIdGet(pad2, c.name)), c.id) << c.name;

  // Out of range controls and foreign devices read 0.0 and name nothing.
  Frame(2, Pad(PAD_BUTTON_START));
  void* start = VkeInputDevCtrlIdGet(pad2, "start");
  EXPECT_EQ(VkeInputDevCtrlValCurGet(pad2, start), 1.0f);
  EXPECT_EQ(VkeInputDevCtrlValCurGet(pad2, reinterpret_cast<void*>(uintptr_t{24})), 0.0f);
  EXPECT_EQ(VkeInputDevCtrlValCurGet(pad2, reinterpret_cast<void*>(~uintptr_t{0})), 0.0f);
  int local = 0;
  EXPECT_EQ(VkeInputDevCtrlValCurGet(&local, start), 0.0f);
  EXPECT_EQ(VkeInputDevCtrlIdGet(&local, "start"), nullptr);
  EXPECT_STREQ(VkiInputDevNameGet(&local), "");
  EXPECT_FALSE(VkeInputDevConnectChk(&local));
  EXPECT_TRUE(VkeInputDevValidChk(&local));  // only null is invalid
  EXPECT_FALSE(VkeInputDevValidChk(nullptr));
}

// Disabling a device changes no value: the flag is only stored.
TEST_F(InputDev, DisabledDevicesStillRefresh) {
  VkeInputDevDisable(Dev(0));
  EXPECT_EQ(static_cast<InputDevRec_*>(Dev(0))->enabled, 0);
  Frame(0, Pad(PAD_BUTTON_Y));
  EXPECT_EQ(Cur(0, "y"), 1.0f);
  VkeInputDevEnable(Dev(0));
  EXPECT_EQ(static_cast<InputDevRec_*>(Dev(0))->enabled, 1);
}

}  // namespace
