// Actions: the maximum of their bindings, changes, auto-repeat in real time, the binding rules and
// list membership.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tests/Source/Input/InputTestFixture.h"

namespace {

// A device whose current values the test writes; its refresh copies them in after the swap.
struct FakeDev {
  static inline float values[4] = {};
  static void Refresh(InputDevRec_* dev) {
    std::swap(dev->bufferCurPtr, dev->bufferPrevPtr);
    for (int i = 0; i < 4; ++i) dev->bufferCurPtr[i] = values[i];
  }
  // Appended to the device list; the next boot frees it with the pads.
  static InputDevRec_* Make() {
    auto* dev = static_cast<InputDevRec_*>(std::calloc(1, sizeof(InputDevRec_)));
    dev->bufferChgPtr = static_cast<float*>(std::calloc(4, sizeof(float)));
    dev->bufferCurPtr = static_cast<float*>(std::calloc(4, sizeof(float)));
    dev->bufferPrevPtr = static_cast<float*>(std::calloc(4, sizeof(float)));
    std::strcpy(dev->devName, "fake");
    dev->numCtrls = 4;
    dev->devRefreshCb = Refresh;
    InputDevAppend(dev);
    return dev;
  }
};

void* CtrlHandle(uintptr_t id) {
  return reinterpret_cast<void*>(id);
}

class InputAction : public InputFixture {
 protected:
  // One frame of `usec` real time: the clock's refresh samples the time base, then the input's.
  static void Tick(int port, PADStatus st, int64_t usec = 33333) {
    OSHostTimeAdvance(OSMicrosecondsToTicks(usec));
    VkiClockModuleRefresh();
    Frame(port, st);
  }
};

TEST_F(InputAction, ValueIsTheLargestBinding) {
  void* act = VkeInputActionCreate("move");
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "a"));
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "stick_l_r"));
  Frame(0, Pad(0, 22));
  const float half = Cur(0, "stick_l_r");
  EXPECT_NEAR(half, 0.4f, 0.01f);
  EXPECT_EQ(VkeInputActionValCurGet(act), half);
  EXPECT_EQ(VkeInputActionValChgGet(act), half);
  Frame(0, Pad(PAD_BUTTON_A, 22));
  EXPECT_EQ(VkeInputActionValCurGet(act), 1.0f);
  EXPECT_EQ(VkeInputActionValPrevGet(act), half);
  EXPECT_EQ(VkeInputActionValChgGet(act), 1.0f - half);
}

// Over a fake device's raw values: the maximum starts at 0.0, and the walk reads every occupied
// slot even past a freed one.
TEST_F(InputAction, MaximumTable) {
  InputDevRec_* fake = FakeDev::Make();
  void* act = VkeInputActionCreate("max");
  for (uintptr_t id : {0, 1, 2, 3}) VkeInputActionDevCtrlAdd(act, fake, CtrlHandle(id));
  VkeInputActionDevCtrlSub(act, fake, CtrlHandle(0));  // slot 0 free, three bindings left
  struct Case {
    float v[4];
    float want;
  } cases[] = {
      {{9.0f, -0.5f, -0.2f, -1.0f}, 0.0f}, {{0.0f, 0.4f, 1.0f, 0.2f}, 1.0f},
      {{0.0f, 0.4f, -1.0f, 0.0f}, 0.4f},   {{0.0f, -1.0f, -1.0f, 0.7f}, 0.7f},
      {{2.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    std::copy(c.v, c.v + 4, FakeDev::values);
    VkeInputRefresh();
    EXPECT_EQ(VkeInputActionValCurGet(act), c.want)
        << c.v[0] << " " << c.v[1] << " " << c.v[2] << " " << c.v[3];
  }
  // The device's own changes are current minus previous for each control.
  EXPECT_EQ(fake->bufferChgPtr[0], 2.0f);
  EXPECT_EQ(fake->bufferChgPtr[3], -0.7f);
}

TEST_F(InputAction, ReleaseWithoutRepeatGivesMinusOneOnce) {
  void* act = VkeInputActionCreate("jump");
  VkeInputActionDevCtrlAdd(act, Dev(1), Ctrl(1, "b"));
  Frame(1, Pad(PAD_BUTTON_B));
  Frame(1, Pad(PAD_BUTTON_B));
  EXPECT_EQ(VkeInputActionValChgGet(act), 0.0f);
  Frame(1, Pad(0));
  EXPECT_EQ(VkeInputActionValChgGet(act), -1.0f);
  Frame(1, Pad(0));
  EXPECT_EQ(VkeInputActionValChgGet(act), 0.0f);
}

// At 4 Hz, 50-ms frames: the press, then a pulse every 0.25 s while held, 0.0 at release. The
// fixture's clock starts half a second before a month's end, so the hold crosses it: the pulses
// keep coming.
TEST_F(InputAction, AutoRepeatPulsesInRealTime) {
  void* act = VkeInputActionCreate("menu_down");
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "dpad_d"));
  VkeInputActionRepeatHzSet(act, 4.0f);
  std::string pulses;
  Tick(0, Pad(0), 50000);
  for (int frame = 0; frame < 25; ++frame) {
    Tick(0, Pad(PAD_BUTTON_DOWN), 50000);
    pulses += VkeInputActionValChgGet(act) == 1.0f ? '1' : VkeInputActionValChgGet(act) == 0.0f ? '.' : '?';
  }
  EXPECT_EQ(pulses, "1....1....1....1....1....");
  Tick(0, Pad(0), 50000);
  EXPECT_EQ(VkeInputActionValChgGet(act), 0.0f);
  EXPECT_EQ(VkeInputActionValCurGet(act), 0.0f);
  // A half-pressed stick pulses with its own value.
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "stick_l_d"));
  Tick(0, Pad(0, 0, -28), 50000);
  const float half = Cur(0, "stick_l_d");
  EXPECT_EQ(VkeInputActionValChgGet(act), half);
  for (int frame = 0; frame < 4; ++frame) Tick(0, Pad(0, 0, -28), 50000);
  EXPECT_EQ(VkeInputActionValChgGet(act), 0.0f);
  Tick(0, Pad(0, 0, -28), 50000);
  EXPECT_EQ(VkeInputActionValChgGet(act), half);
}

TEST_F(InputAction, BindingRules) {
  void* act = VkeInputActionCreate("bind");
  auto* rec = static_cast<InputActionRec_*>(act);
  // Eight slots: the ninth binding is ignored.
  const char* names[] = {"dpad_l", "dpad_r", "dpad_u", "dpad_d", "a", "b", "x", "y", "start"};
  for (const char* n : names) VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, n));
  EXPECT_EQ(rec->numBindings, 8);
  Frame(0, Pad(PAD_BUTTON_START));
  EXPECT_EQ(VkeInputActionValCurGet(act), 0.0f);

  // A pair bound twice and removed once stays bound.
  void* twice = VkeInputActionCreate("twice");
  VkeInputActionDevCtrlAdd(twice, Dev(0), Ctrl(0, "z"));
  VkeInputActionDevCtrlAdd(twice, Dev(0), Ctrl(0, "z"));
  VkeInputActionDevCtrlSub(twice, Dev(0), Ctrl(0, "z"));
  Frame(0, Pad(PAD_TRIGGER_Z));
  EXPECT_EQ(VkeInputActionValCurGet(twice), 1.0f);
  EXPECT_EQ(static_cast<InputActionRec_*>(twice)->numBindings, 1);
  VkeInputActionDevCtrlSub(twice, Dev(0), Ctrl(0, "z"));
  VkeInputActionDevCtrlSub(twice, Dev(0), Ctrl(0, "z"));  // no slot matches: nothing
  EXPECT_EQ(static_cast<InputActionRec_*>(twice)->numBindings, 0);

  // Null and foreign devices bind nothing; removal needs the listed action.
  int local = 0;
  void* other = VkeInputActionCreate("other");
  VkeInputActionDevCtrlAdd(other, nullptr, Ctrl(0, "a"));
  VkeInputActionDevCtrlAdd(other, &local, Ctrl(0, "a"));
  VkeInputActionDevCtrlAdd(other, act, Ctrl(0, "a"));  // an action is no device
  EXPECT_EQ(static_cast<InputActionRec_*>(other)->numBindings, 0);
  VkeInputActionDevCtrlSub(&local, Dev(0), Ctrl(0, "a"));
  EXPECT_EQ(rec->numBindings, 8);
}

// An action without bindings keeps what the setters store; a bound one gets its values back at
// the next refresh.
TEST_F(InputAction, SettersLastUntilTheNextRefresh) {
  void* loose = VkeInputActionCreate("loose");
  void* bound = VkeInputActionCreate("bound");
  VkeInputActionDevCtrlAdd(bound, Dev(0), Ctrl(0, "a"));
  for (void* act : {loose, bound}) {
    VkeInputActionValCurSet(act, 0.25f);
    VkeInputActionValPrevSet(act, 0.5f);
    VkeInputActionValChgSet(act, 0.125f);
  }
  EXPECT_EQ(VkeInputActionValChgGet(bound), 0.125f);
  Frame(0, Pad(PAD_BUTTON_A));
  EXPECT_EQ(VkeInputActionValCurGet(loose), 0.25f);
  EXPECT_EQ(VkeInputActionValPrevGet(loose), 0.5f);
  EXPECT_EQ(VkeInputActionValChgGet(loose), 0.125f);
  EXPECT_EQ(VkeInputActionValCurGet(bound), 1.0f);
  EXPECT_EQ(VkeInputActionValPrevGet(bound), 0.25f);  // the set value was the frame before's
  EXPECT_EQ(VkeInputActionValChgGet(bound), 0.75f);
}

TEST_F(InputAction, NamesAndMembership) {
  auto* act = static_cast<InputActionRec_*>(VkeInputActionCreate("abcdefghijklmnopqrst"));
  EXPECT_STREQ(act->actionName, "abcdefghijklmno");
  auto* same = static_cast<InputActionRec_*>(VkeInputActionCreate("abcdefghijklmnopqrst"));
  EXPECT_NE(act, same);              // names need not be unique
  EXPECT_EQ(inputActionList, same);  // newest first
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "a"));
  Frame(0, Pad(PAD_BUTTON_A));
  ASSERT_EQ(VkeInputActionValCurGet(act), 1.0f);

  // Once destroyed the handle does nothing; another handle destroys nothing.
  int local = 0;
  VkeInputActionDestroy(&local);
  VkeInputActionDestroy(act);
  EXPECT_EQ(inputActionList, same);
  EXPECT_EQ(same->nextActionPtr, nullptr);
  EXPECT_EQ(VkeInputActionValCurGet(act), 0.0f);
  VkeInputActionValCurSet(act, 1.0f);
  VkeInputActionDevCtrlAdd(act, Dev(0), Ctrl(0, "a"));
  VkeInputActionRepeatHzSet(act, 4.0f);
  VkeInputActionDestroy(act);
  EXPECT_EQ(VkeInputActionValCurGet(Dev(0)), 0.0f);  // a device is no action
  VkeInputActionValChgSet(Dev(0), 5.0f);
  EXPECT_EQ(Chg(0, "stick_l_x"), 0.0f);

  // The module quit frees every action.
  VkiInputModuleQuit();
  EXPECT_EQ(inputActionList, nullptr);
}

}  // namespace
