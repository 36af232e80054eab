// The navigation step over fake actions: the strongest direction and its change, the other slots,
// tab moves with their callback and sound, messages to every focused control, the tick, and a
// callback that unloads its form; then presses and their timers on real buttons and spins.
#include "Tests/Source/Ui/UiTestFixture.h"

namespace {

using namespace uitest;

struct Msg {
  int32_t id, message;
  bool operator==(const Msg& o) const { return id == o.id && message == o.message; }
};
std::vector<Msg> gMsgs;

void LogProc(UiRec_*, UiObj_* obj, int32_t message, void*) {
  gMsgs.push_back({obj->id, message});
}

class UiNavTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    for (int32_t s = 0; s < 8; ++s) action_[s] = VkeInputActionCreate(("nav" + std::to_string(s)).c_str());
    // Slots: 0 down, 1 enter, 2 left, 4 right, 5 up, 6 tab next, 7 tab previous.
    VkeUiDirActionSet(0, action_[5], action_[0], action_[2], action_[4]);
    VkeUiActionSet(0, action_[6], action_[7], action_[1]);
    gMsgs.clear();
  }
  void Set(int32_t slot, float cur, float chg) {
    VkeInputActionValCurSet(action_[slot], cur);
    VkeInputActionValChgSet(action_[slot], chg);
  }
  void Clear() {
    for (void* a : action_)
      if (a != nullptr) {
        VkeInputActionValCurSet(a, 0.0f);
        VkeInputActionValChgSet(a, 0.0f);
      }
  }
  // Frames on tab positions 0, 1 and 2 (ids 100 + tab), their procedure replaced by the log.
  void LogForm(int32_t tabCount = 3, std::vector<int32_t> tabs = {0, 1, 2}) {
    std::vector<MbrUiCtrl> c;
    for (size_t i = 0; i < tabs.size(); ++i) c.push_back(Make(1, 100 + int32_t(i), {0, 0, 10, 10}, tabs[i]));
    ASSERT_NE(FormLoad(FormIo(c, tabCount)), 0u);
    uiGlobals.globalCtrlProc.proc[UI_CTRL_FORM] = LogProc;
    gMsgs.clear();
  }
  // The messages of one step other than the ticks, and whether the step ticked.
  std::vector<Msg> Step(bool* ticked = nullptr) {
    gMsgs.clear();
    VkeUiEvolve(kForm);
    std::vector<Msg> out;
    bool tick = false;
    for (const Msg& m : gMsgs) {
      if (m.message == UI_MSG_TICK)
        tick = true;
      else
        out.push_back(m);
    }
    if (ticked != nullptr) *ticked = tick;
    return out;
  }

  void* action_[8] = {};
};

TEST_F(UiNavTest, TheStrongestDirectionAndItsChange) {
  LogForm();
  struct Case {
    const char* what;
    float cur[6], chg[6];  // by slot: down, -, left, -, right, up
    int32_t message;       // -1: none
  } cases[] = {
      {"up and down tie: up", {0.5f, 0, 0, 0, 0, 0.5f}, {0.5f, 0, 0, 0, 0, 0.5f}, UI_MSG_UP},
      {"exactly 0.1 is never chosen", {0, 0, 0, 0, 0, 0.1f}, {0, 0, 0, 0, 0, 1.0f}, -1},
      {"a change of 0.3 flags nothing", {0, 0, 0, 0, 0.8f, 0}, {0, 0, 0, 0, 0.3f, 0}, -1},
      {"a change of 0.31 flags", {0, 0, 0, 0, 0.8f, 0}, {0, 0, 0, 0, 0.31f, 0}, UI_MSG_RIGHT},
      {"the stronger left over down", {0.2f, 0, 0.6f, 0, 0, 0}, {0.5f, 0, 0.5f, 0, 0, 0}, UI_MSG_LEFT},
      {"only the strongest's change counts", {0.9f, 0, 0.5f, 0, 0, 0}, {0.2f, 0, 0.9f, 0, 0, 0}, -1},
      {"held steadily: no change", {1.0f, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    Clear();
    for (int32_t s = 0; s < 6; ++s)
      if (s != 1 && s != 3) Set(s, c.cur[s], c.chg[s]);
    bool ticked = false;
    std::vector<Msg> msgs = Step(&ticked);
    EXPECT_TRUE(ticked) << c.what;
    if (c.message < 0) {
      EXPECT_TRUE(msgs.empty()) << c.what;
    } else {
      EXPECT_EQ(msgs, (std::vector<Msg>{{100, c.message}})) << c.what;
    }
  }
}

TEST_F(UiNavTest, EnterGoesFirstThenTheTabMoveEndsTheStep) {
  LogForm();
  Set(1, 1.0f, 1.0f);  // enter
  Set(6, 1.0f, 0.5f);  // tab next
  bool ticked = true;
  EXPECT_EQ(Step(&ticked), (std::vector<Msg>{{100, UI_MSG_ENTER}}));
  EXPECT_FALSE(ticked);
  EXPECT_EQ(VkeUiCurTabGet(kForm), 1);
  EXPECT_EQ(Calls(), (std::vector<Call>{{-1, 1, 0}}));
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].guid, kSound);
  EXPECT_EQ(Sounds()[0].volume, 1.0f);
  EXPECT_EQ(Sounds()[0].pitch, 0.0f);
  EXPECT_EQ(Sounds()[0].pan, 0.0f);
  // Enter alone needs a change above 0.1.
  Clear();
  Set(1, 1.0f, 0.1f);
  EXPECT_TRUE(Step().empty());
  Set(1, 1.0f, 0.11f);
  EXPECT_EQ(Step(), (std::vector<Msg>{{101, UI_MSG_ENTER}}));
}

TEST_F(UiNavTest, TabMovesWrapAndSkipHiddenPositions) {
  LogForm();
  // Previous from 0 of three looks at 3 (tabCount itself), then 2.
  Set(7, 1.0f, 1.0f);
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 2);
  EXPECT_EQ(Calls(), (std::vector<Call>{{-1, 0, 0}}));
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 1);
  Clear();
  Set(6, 1.0f, 1.0f);
  Step();
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 0) << "next wraps from 2 to 0";
  // A hidden control's position is passed over.
  VkeUiCtrlVisibleSet(kForm, 1, false);
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 2);
  Calls();
  Sounds().clear();
  // With every other position hidden the focus stays: the callback fires, no sound plays.
  VkeUiCtrlVisibleSet(kForm, 0, false);
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 2);
  EXPECT_EQ(Calls(), (std::vector<Call>{{-1, 1, 0}}));
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(UiNavTest, PreviousCanLandOnTheTabCountItself) {
  LogForm(3, {0, 1, 3});
  Set(7, 1.0f, 1.0f);
  Step();
  EXPECT_EQ(VkeUiCurTabGet(kForm), 3);
}

// Positions a script set outside the count, and counts from the file, follow the same sequences
// (next: upwards, 0 at the count; previous: downwards, the count below 0) within their tries.
TEST_F(UiNavTest, TabSearchesFromAnyPositionAndAnyCount) {
  struct Case {
    int32_t tabCount, from;
    bool next;
    std::vector<int32_t> tabs;
    int32_t to;
  } cases[] = {
      {3, 7, true, {0, 1, 2}, 0},    // past the count: straight to 0
      {3, 7, false, {0, 1, 2}, 7},   // 6, 5, 4 hold nothing
      {3, 4, false, {0, 1, 2}, 2},   // 3, then 2
      {3, 7, false, {0, 1, 6}, 6},   // 6 first, past the count as it is
      {3, -5, true, {0, 1, 2}, -5},  // -4 and -3 hold nothing
      {3, -5, true, {-3, 1, 2}, -3},
      {3, -2, false, {0, 1, 2}, 2},  // below 0: the count, then 2
      {4, 1, true, {1, 3, 5}, 3},
      {4, 3, true, {1, 0, 5}, 0},
      {1, 0, true, {0, 0, 0}, 0},  // next makes no try with one position
      {0x7FFFFFFF, 5, true, {2, 9, 40}, 9},
      {0x7FFFFFFF, 5, false, {2, 9, 40}, 2},
      {0x7FFFFFFF, 0, false, {2, 9, 40}, 40},
  };
  for (const Case& c : cases) {
    VkiWorldMbrUnload(kForm);
    LogForm(c.tabCount, c.tabs);
    VkeUiCurTabSet(kForm, c.from);
    Clear();
    Set(c.next ? 6 : 7, 1.0f, 1.0f);
    Step();
    EXPECT_EQ(VkeUiCurTabGet(kForm), c.to)
        << c.tabCount << " from " << c.from << (c.next ? " next" : " previous");
  }
}

TEST_F(UiNavTest, EveryControlOnTheTabGetsTheMessageVisibleOrNot) {
  LogForm(3, {0, 1, 0, 0});
  VkeUiCtrlVisibleSet(kForm, 3, false);
  Set(5, 1.0f, 1.0f);  // up
  EXPECT_EQ(Step(), (std::vector<Msg>{{100, UI_MSG_UP}, {102, UI_MSG_UP}, {103, UI_MSG_UP}}));
}

TEST_F(UiNavTest, NoTabPositionsMeansOnlyTheTick) {
  LogForm(0);
  Set(5, 1.0f, 1.0f);
  Set(6, 1.0f, 1.0f);
  Set(1, 1.0f, 1.0f);
  VkeUiEvolve(kForm);
  EXPECT_EQ(gMsgs, (std::vector<Msg>{{100, UI_MSG_TICK}, {101, UI_MSG_TICK}, {102, UI_MSG_TICK}}));
  EXPECT_EQ(VkeUiCurTabGet(kForm), 0);
  EXPECT_TRUE(Calls().empty());
}

// The callback of the first button unloads the form: the step stops there, the second button gets
// no message (the sanitizers watch the freed form).
TEST_F(UiNavTest, ACallbackThatUnloadsTheFormEndsTheStep) {
  std::vector<MbrUiCtrl> c = {Make(8, 1, {0, 0, 50, 10}), Make(8, 2, {0, 20, 50, 10})};
  c[0].Set("optionCount", 2);
  c[1].Set("optionCount", 2);
  ASSERT_NE(FormLoad(FormIo(c)), 0u);
  VkiScriptCallInReg(
      +[]() { VkiWorldMbrUnload(kForm); }, "TestFormUnload", "");
  lua_State* L = VkiScriptStateGet();
  ASSERT_EQ(LuaSourceLoad(L, "function onCall(id) TestFormUnload() end", "=t"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
  Set(2, 1.0f, 1.0f);  // left: each spin fires at once
  VkeUiEvolve(kForm);
  EXPECT_EQ(Form(), nullptr);
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0, 0}}));
}

// ===================== Presses on real controls

class UiPressTest : public UiNavTest {
 protected:
  // A one-frame profile of 20000 us first: before any, the clock counts every frame as 0.
  void SetUp() override {
    UiNavTest::SetUp();
    VkiClockModuleTimestepProfile(1);
    FrameTime(20000);
    ASSERT_EQ(VkiClockFrameTimeGet(), 20000u);
  }
  // The next frame time the timers count: the time base moves on by it before the clock refresh.
  static void FrameTime(uint32_t us) {
    OSHostTimeAdvance(OSMicrosecondsToTicks(us));
    VkiClockModuleRefresh();
  }
  // A button on tab 0 whose down, active and base skins are skins 3, 2 and 1.
  void ButtonForm() {
    MbrUiCtrl b = Make(2, 42, {10, 10, 80, 20});
    b.Set("skinId", SkinRef(1));
    b.Set("activeSkinId", SkinRef(2));
    b.Set("downSkinId", SkinRef(3));
    b.Set("hoverSkinId", SkinRef(4));
    ASSERT_NE(FormLoad(FormIo({b, Make(1, 7, {0, 0, 5, 5}, 1)})), 0u);
  }
  // One frame: an evolve, then a drawing; the skin the button showed.
  int32_t Frame() {
    FrameTime(frameUs_);
    VkeUiEvolve(kForm);
    std::vector<SkinDrawn> s = Render();
    return s.empty() ? -1 : s[0].skin;
  }
  uint32_t frameUs_ = 0;
};

// The press fires once its timer has run out, also when the frame times add up to exactly the
// press time (five frames of 20000 us).
TEST_F(UiPressTest, AButtonFiresOnceAfterItsPressedLook) {
  for (uint32_t us : {16667u, 20000u}) {
    ButtonForm();
    frameUs_ = us;
    Set(1, 1.0f, 1.0f);
    EXPECT_EQ(Frame(), 3) << "down while the timer runs";
    Clear();
    const int32_t frames = int32_t((100000 + us - 1) / us);
    for (int32_t f = 1; f < frames; ++f) {
      EXPECT_EQ(Frame(), 3) << us << " frame " << f;
      EXPECT_TRUE(Calls().empty()) << us << " frame " << f;
    }
    EXPECT_EQ(Frame(), 2) << "focused again";
    EXPECT_EQ(Calls(), (std::vector<Call>{{42, 0, 0}})) << us;
    for (int32_t f = 0; f < 10; ++f) Frame();
    EXPECT_TRUE(Calls().empty()) << "once only at " << us;
    VkiWorldMbrUnload(kForm);
  }
}

TEST_F(UiPressTest, TheTimerRunsOnlyWhileTheButtonIsDrawn) {
  ButtonForm();
  frameUs_ = 50000;
  VkeUiButtonCtrlStateDownSet(kForm, 0);
  VkeUiCtrlVisibleSet(kForm, 0, false);
  for (int32_t f = 0; f < 5; ++f) Frame();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Ctrl<UiButton_>(0)->timer, 100000);
  VkeUiCtrlVisibleSet(kForm, 0, true);
  VkeUiCurTabSet(kForm, 1);
  Frame();
  EXPECT_EQ(Frame(), 3);
  EXPECT_EQ(Frame(), 1) << "not focused: the base skin";
  EXPECT_EQ(Calls(), (std::vector<Call>{{42, 0, 0}}));
}

TEST_F(UiPressTest, SpinsStepRoundTheirOptionsAndFireAtOnce) {
  MbrUiCtrl s = Make(8, 5, {0, 0, 100, 20});
  s.Set("optionCount", 3);
  s.Set("chgSoundId", kRefSound);
  MbrUiCtrl mute = Make(8, 6, {0, 30, 100, 20}, 1);
  mute.Set("optionCount", 3);
  mute.Set("chgSoundId", kRefMissing);
  ASSERT_NE(FormLoad(FormIo({s, mute})), 0u);
  VkeUiVolumeSet(0.25f);
  Set(2, 1.0f, 1.0f);
  VkeUiEvolve(kForm);
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 0), 2);
  EXPECT_EQ(Calls(), (std::vector<Call>{{5, 0, 0}}));
  EXPECT_EQ(Ctrl<UiSpin_>(0)->curLeftState, 100000);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].volume, 0.25f);
  Clear();
  Set(4, 1.0f, 1.0f);
  VkeUiEvolve(kForm);
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 0), 0) << "right from the last wraps to 0";
  EXPECT_EQ(Calls(), (std::vector<Call>{{5, 1, 0}}));
  VkeUiCurTabSet(kForm, 1);
  Sounds().clear();
  VkeUiEvolve(kForm);
  EXPECT_EQ(VkeUiSpinCtrlCurSelGet(kForm, 1), 1);
  EXPECT_TRUE(Sounds().empty()) << "a change sound that does not resolve is not played";
  // Drawing counts the running timers down by the frame time.
  FrameTime(30000);
  Render();
  EXPECT_EQ(Ctrl<UiSpin_>(1)->curRightState, 70000);
  EXPECT_EQ(Ctrl<UiSpin_>(1)->curLeftState, 0);
}

}  // namespace
