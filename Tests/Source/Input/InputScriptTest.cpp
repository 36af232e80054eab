// The input module's globals as scripts see them: every registration accepted, and devices,
// controls and actions passed through the bridge as handles.
#include <string>

#include "Base/Log.h"
#include "Tests/Source/Input/InputTestFixture.h"
#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// Counts messages reaching the error channel. SetUp zeroes it before the sink goes in, so a test
// reads registration errors plus its own.
int gErrors = 0;
void CountingSink(VkLogChannel_, const char*) {
  ++gErrors;
}

// InputFixture's Boot and Quit are static, so they can run here without inheriting a second test
// fixture.
class InputScript : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    InputFixture::Boot();
    gErrors = 0;
    // The sink must be in place before the registration below, or a rejected global would go
    // uncounted.
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, CountingSink);
    VkiInputModuleRegister();
  }
  void TearDown() override {
    // The previous sink returns first, so messages from the two shutdowns are not counted.
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    InputFixture::Quit();
    ScriptFixture::TearDown();
  }

  VkLogSink savedSink_ = nullptr;
};

}  // namespace

TEST_F(InputScript, AllGlobalsRegister) {
  // Names lack the "VkgInput" prefix, which the loop below adds before each look-up.
  const char* names[] = {
      "ActionCreate",      "ActionDestroy",    "ActionDevCtrlAdd", "ActionDevCtrlSub", "ActionRepeatHzSet",
      "ActionValCurGet",   "ActionValCurSet",  "ActionValPrevGet", "ActionValPrevSet", "ActionValChgGet",
      "ActionValChgSet",   "DevIdGet",         "DevCtrlIdGet",     "DevCtrlValCurGet", "DevCtrlValPrevGet",
      "DevCtrlValChgGet",  "DevConnectChk",    "DevValidChk",      "DevEnable",        "DevDisable",
      "DevVibrationStart", "DevVibrationStop", "Refresh"};
  EXPECT_EQ(sizeof names / sizeof names[0], 23u);
  EXPECT_EQ(gErrors, 0);
  for (const char* name : names) EXPECT_FALSE(GlobalIsNil((std::string("VkgInput") + name).c_str())) << name;
}

TEST_F(InputScript, ActionsThroughTheBridge) {
  PADStatus st{PAD_BUTTON_A, 0, 0, 0, 0, 0, 0, 0, 0, PAD_ERR_NONE};
  // Port 0 holds A and the other ports report no controller. Devices take this reading only when
  // the script calls VkgInputRefresh.
  PADHostFeedPush(InputFixture::Reading(0, st));
  PADHostSample();
  ASSERT_EQ(Run("pad = VkgInputDevIdGet('pad', 0)\n"
                "act = VkgInputActionCreate('jump')\n"
                "VkgInputActionDevCtrlAdd(act, pad, VkgInputDevCtrlIdGet(pad, 'a'))\n"
                "VkgInputActionDevCtrlAdd(act, pad, VkgInputDevCtrlIdGet(pad, 'stick_l_x'))\n"
                "VkgInputRefresh()\n"
                "local none = VkgInputDevIdGet('pad', 4)\n"
                "return VkgInputActionValCurGet(act), VkgInputDevCtrlValCurGet(pad, "
                "VkgInputDevCtrlIdGet(pad, 'a')),\n"
                "       VkgInputDevConnectChk(pad), VkgInputDevValidChk(none), "
                "VkgInputDevConnectChk(VkgInputDevIdGet('pad', 1))"),
            5);
  // The action takes the larger of its bindings: 1.0 from "a" against 0.0 from the centred stick.
  EXPECT_EQ(Number(1), 1.0f);
  EXPECT_EQ(Number(2), 1.0f);
  EXPECT_TRUE(lua_toboolean(L, 3));
  // Ports run from 0 to 3, so looking up port 4 gives a null handle, the one kind that is invalid.
  EXPECT_FALSE(lua_toboolean(L, 4));
  // Port 1 has a device, but its reading was "no controller".
  EXPECT_FALSE(lua_toboolean(L, 5));
  // The control handle of "stick_l_x" is 0: bound like any other.
  EXPECT_EQ(static_cast<InputActionRec_*>(inputActionList)->numBindings, 2);
  EXPECT_EQ(gErrors, 0);
}
