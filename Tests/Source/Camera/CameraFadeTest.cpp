// Camera fades on the stepped game clock: the states and their events, zero durations, the done
// check, and a fade event whose script unloads the camera in the middle of render end.
#include <vector>

#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tests/Support/LuaChunk.h"

namespace {

// The Lua chunk in the last test spells two of these out by hand, kCam as 576 and kScript in the
// name f0241, so they must change together.
constexpr uint32_t kCam = 0x240, kFadeInEvent = 0x242, kFadeOutEvent = 0x243, kScript = 0x241;

std::vector<uint32_t> gFired;
// Keeps only the calls that fire an event, in order, so gFired shows both which events fired and
// how often.
void Recorder(EventObservedCall_ call, uint32_t guid) {
  if (call == EVENT_OBSERVED_FIRE) gFired.push_back(guid);
}

class CameraFade : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    gFired.clear();
    saved_ = EventObserverSet(Recorder);
    MbrMember rtti(VKE_MODULE_ID_RTTI);
    // The script is loaded before the two events that refer to it.
    MbrRttiRecord(rtti, kScript, -1);
    ASSERT_NE(MemberBytesLoad(kScript, rtti.Bytes()), 0u);
    for (uint32_t e : {kFadeInEvent, kFadeOutEvent}) {
      MbrMember m(VKE_MODULE_ID_EVENT);
      m.RefList({kScript});
      MbrEventIo io;
      io.guid = e;
      // An index into the member's reference list, where entry 0 is kScript, not a guid.
      io.preScriptId = 0;
      MbrEventRecord(m, io);
      ASSERT_NE(MemberBytesLoad(e, m.Bytes()), 0u);
    }
  }
  void TearDown() override {
    EventObserverSet(saved_);
    CameraFixture::TearDown();
  }
  void Load(float dur, uint8_t alpha) {
    MbrCameraIo io = ScreenCamera(kCam, 0);
    io.fadeDur = dur;
    io.fadeColor = {0, 0, 0, alpha};
    // These too are indices, into the list handed to CameraLoad below: 0 is the fade-in event and
    // 1 the fade-out event.
    io.fadeInEventId = 0;
    io.fadeOutEventId = 1;
    ASSERT_NE(CameraLoad(io, {kFadeInEvent, kFadeOutEvent}), 0u);
  }
  static void Render() {
    VkeCameraRenderBegin(kCam);
    VkeCameraRenderEnd(kCam);
  }
  // Looks the camera up on every call, so it must not be used once the camera is unloaded.
  static int32_t Mode() { return CameraGet(kCam)->fadeMode; }
  static uint8_t Alpha() { return CameraGet(kCam)->fadeColor.alpha; }
  EventObserverFn saved_ = nullptr;
};

// A fade-in from alpha 0 and a fade-out from alpha 255 are already at their goal: the mode stays 0
// and no event fires.
TEST_F(CameraFade, FadesThatHaveNothingToDoDoNothing) {
  Load(2.0f, 0);
  VkeCameraFadeIn(kCam);
  EXPECT_EQ(Mode(), 0);
  RwRGBA full = {0, 0, 0, 255};
  VkeCameraFadeColorSet(kCam, &full);
  VkeCameraFadeOut(kCam);
  EXPECT_EQ(Mode(), 0);
  Render();
  EXPECT_TRUE(gFired.empty());
}

// Mode 3 is fading out and mode 4 is finished. The times add up, so alpha is 255 * elapsed / 2 s,
// cut to a whole number: 0.5 s gives 63 and 1.5 s gives 191. The render end that reaches 255 only
// changes the mode; the event fires from the next one on.
TEST_F(CameraFade, FadeOutReachesItsEndAndFiresAtEveryRenderEnd) {
  Load(2.0f, 0);
  VkeCameraFadeOut(kCam);
  EXPECT_FALSE(VkeCameraFadeDoneCheck(kCam));
  struct {
    int64_t usec;
    int32_t mode;
    uint8_t alpha;
    size_t fired;
  } steps[] = {{500000, 3, 63, 0},  {1000000, 3, 191, 0}, {400000, 3, 242, 0},
               {100000, 4, 255, 0}, {33333, 4, 255, 1},   {33333, 4, 255, 2}};
  for (auto& s : steps) {
    Tick(s.usec);
    Render();
    EXPECT_EQ(Mode(), s.mode) << s.usec;
    EXPECT_EQ(Alpha(), s.alpha) << s.usec;
    EXPECT_EQ(gFired.size(), s.fired) << s.usec;
  }
  EXPECT_EQ(gFired.back(), kFadeOutEvent);
  EXPECT_TRUE(VkeCameraFadeDoneCheck(kCam));
  // A fade-in always starts from a full overlay.
  VkeCameraFadeIn(kCam);
  Tick(1000000);
  Render();
  EXPECT_EQ(Alpha(), 127);
  Tick(1000000);
  Render();
  // Mode 2 lasts until the next render end, which fires the event and goes back to 0. The second
  // render below shows that it does not fire again.
  EXPECT_EQ(Mode(), 2);
  Render();
  Render();
  EXPECT_EQ(Mode(), 0);
  EXPECT_EQ(std::count(gFired.begin(), gFired.end(), kFadeInEvent), 1) << "the fade-in event fires once";
  VkeCameraFadeDisable(kCam);
  EXPECT_TRUE(VkeCameraFadeDoneCheck(kCam));
}

TEST_F(CameraFade, AZeroDurationEndsAtTheNextRenderEnd) {
  for (float dur : {0.0f, -1.0f}) {
    // The camera of the previous pass has the same guid and must go before Load.
    VkiWorldMbrUnload(kCam);
    gFired.clear();
    Load(dur, 255);
    VkeCameraFadeIn(kCam);
    // No tick comes first: a zero or negative duration ends without any time passing.
    Render();
    EXPECT_EQ(Mode(), 2) << dur;
    EXPECT_EQ(Alpha(), 0) << dur;
    Render();
    EXPECT_EQ(gFired, std::vector<uint32_t>{kFadeInEvent}) << dur;
    VkeCameraFadeOut(kCam);
    Render();
    EXPECT_EQ(Mode(), 4) << dur;
  }
}

// The fade-out event's script unloads the camera: render end stops quietly, the pass is closed.
TEST_F(CameraFade, AnEventThatUnloadsTheCameraEndsRenderEnd) {
  // Makes VkgWorldMbrUnload known to Lua, which the script calls when it runs.
  VkiWorldModuleRegister();
  lua_State* L = VkiScriptStateGet();
  ASSERT_EQ(LuaSourceLoad(L, "f0241 = function(e) VkgWorldMbrUnload(576) end", "=test"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
  Load(0.5f, 0);
  VkeCameraFadeOut(kCam);
  Tick(600000);
  // 0.6 s is past the 0.5 s fade, so this pass reaches mode 4 but does not fire yet. The camera is
  // thus still there for the next line.
  Render();
  EXPECT_EQ(Mode(), 4);
  VkeCameraRenderBegin(kCam);
  VkeCameraRenderEnd(kCam);  // fires, the script unloads the camera
  EXPECT_EQ(VkiWorldMbrGet(kCam), nullptr);
  // Render end must still close the pass after its camera is gone, or a freed camera would stay
  // current.
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  // With no camera left the check answers done, so a caller waiting for the fade does not wait
  // forever.
  EXPECT_TRUE(VkeCameraFadeDoneCheck(kCam));
}

}  // namespace
