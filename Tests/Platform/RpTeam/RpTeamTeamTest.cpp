// The team half of the team plugin: creation and slot bounds, the lock (what a render while
// locked draws, what unlock rebuilds), the call log, handles that outlive what they name, the
// callbacks (one destroying its team mid-render) and the camera's frustum planes.
#include <gtest/gtest.h>

#include <cmath>

#include "RpTeamTestStage.h"

namespace {

class RpTeamTeamTest : public RpTeamStage {
 protected:
  void Team(RwUInt32 players, RwUInt32 slots) {
    dictionary_ = RpTeamDictionaryCreate(4);
    Element(0, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry(""));
    team_ = RpTeamCreate(players, slots);
    ASSERT_NE(team_, nullptr);
    RpTeamSetDictionary(team_, dictionary_);
  }
};

TEST_F(RpTeamTeamTest, CreationAndSlotsAreBounded) {
  EXPECT_EQ(RpTeamCreate(0, 4), nullptr);
  EXPECT_EQ(RpTeamCreate(65537, 1), nullptr);
  EXPECT_EQ(RpTeamCreate(1, 65537), nullptr);
  RpTeam* none = RpTeamCreate(2, 0);  // players without slots draw nothing, but exist
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(RpTeamPlayerSetElement(RpTeamGetPlayer(none, 0), 0, 1), nullptr);
  RpTeamDestroy(none);

  Team(3, 2);
  EXPECT_EQ(RpTeamGetNumPlayers(team_), 3u);
  EXPECT_EQ(RpTeamGetPlayer(team_, -1), nullptr);
  EXPECT_EQ(RpTeamGetPlayer(team_, 3), nullptr);
  RpTeamPlayer* p = RpTeamGetPlayer(team_, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(RpTeamPlayerGetIndex(p), 2);
  struct Case {
    RwInt32 slot, index;
    bool ok;
    RwInt32 read;  // what slot reads back after
  } cases[] = {
      {0, 3, true, 3},   {1, 0, true, 0},   {1, -1, true, -1},
      {0, -7, true, -1}, {2, 1, false, -1}, {-1, 1, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RpTeamPlayerSetElement(p, c.slot, c.index) != nullptr, c.ok) << c.slot << " " << c.index;
    EXPECT_EQ(RpTeamPlayerGetElement(p, c.slot), c.read) << c.slot << " " << c.index;
  }
  struct Lod {
    RwInt32 set, read;
  } lods[] = {{2, 2}, {-3, 0}, {4, 4}, {5, 4}, {0x7FFFFFFF, 4}};
  for (const Lod& l : lods) {
    RpTeamPlayerSetCurrentLOD(p, l.set);
    EXPECT_EQ(RpTeamPlayerGetCurrentLOD(p), l.read) << l.set;
  }
  // A fresh player: inactive, no frame, sphere of radius 0.
  RpTeamPlayer* q = RpTeamGetPlayer(team_, 0);
  EXPECT_FALSE(RpTeamPlayerGetActivity(q));
  EXPECT_EQ(RpTeamPlayerGetHierarchyFrame(q), nullptr);
  EXPECT_EQ(RpTeamPlayerGetBoundingSphere(q)->radius, 0.0f);
  EXPECT_EQ(RpTeamPlayerGetElement(q, 0), -1);
}

// Changes while locked are kept and drawn only after the unlock; a render while locked draws the
// team as it stood at the lock. The log shows the flags of each lock.
TEST_F(RpTeamTeamTest, LockKeepsWhatIsDrawnUntilUnlock) {
  Team(3, 1);
  for (RwInt32 i = 0; i < 3; ++i) Place(i, {RwReal(3 * i - 3), 2, 0});
  RpTeamHostLogEnable(TRUE);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Lines("draw").size(), 3u);

  RpTeamHostLogClear();
  RpTeamLock(team_, rpTEAMLOCKPLAYERS);
  RpTeamPlayerSetActivity(RpTeamGetPlayer(team_, 0), FALSE);
  RpTeamLock(team_, rpTEAMLOCKLODS);
  RpTeamPlayerSetCurrentLOD(RpTeamGetPlayer(team_, 1), 3);
  RpTeamPlayerSetElement(RpTeamGetPlayer(team_, 2), 0, 2);
  EXPECT_TRUE(RpTeamIsLocked(team_));
  // What the engine reads back is the change; what is drawn is the state at the lock.
  EXPECT_FALSE(RpTeamPlayerGetActivity(RpTeamGetPlayer(team_, 0)));
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Lines("draw"),
            (std::vector<std::string>{"draw #1 p0 lod 0", "draw #1 p1 lod 0", "draw #1 p2 lod 0"}));
  RpTeamUnlock(team_);
  EXPECT_FALSE(RpTeamIsLocked(team_));
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(RpTeamHostLog(), (std::vector<std::string>{
                                 "RpTeamLock #1 2",
                                 "RpTeamPlayerSetActivity #1 p0 0",
                                 "RpTeamLock #1 4",
                                 "RpTeamPlayerSetCurrentLOD #1 p1 3",
                                 "RpTeamPlayerSetElement #1 p2 0 2",
                                 "RpTeamRender #1 15",
                                 "draw #1 p0 lod 0",
                                 "draw #1 p1 lod 0",
                                 "draw #1 p2 lod 0",
                                 "RpTeamUnlock #1",
                                 "RpTeamRender #1 15",
                                 "skip #1 p0",
                                 "draw #1 p1 lod 3",
                                 "draw #1 p2 lod 0",
                             }));
  // Unlocked again: a change shows at the next render with no unlock.
  RpTeamHostLogClear();
  RpTeamPlayerSetActivity(RpTeamGetPlayer(team_, 0), TRUE);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Lines("draw #1 p0").size(), 1u);
}

struct LodProbe {
  RpTeam** team = nullptr;
  std::vector<RwInt32> asked;
  std::vector<RwInt32> answers;  // per player
  RwInt32 destroyAt = -1;        // the call that destroys the team
};

RwInt32 LodAsk(RwInt32 player, void* data) {
  auto* probe = static_cast<LodProbe*>(data);
  probe->asked.push_back(player);
  if (RwInt32(probe->asked.size()) - 1 == probe->destroyAt) {
    RpTeamDestroy(*probe->team);
    *probe->team = nullptr;
  }
  return probe->answers[size_t(player)];
}

// The answer is clamped to 0-4; a player not synchronised per frame is asked once per rebuild;
// inactive and culled players are not asked.
TEST_F(RpTeamTeamTest, LevelCallbackIsClampedAndAskedPerSync) {
  Team(4, 1);
  Place(0, {-3, 2, 0});
  Place(1, {0, 2, 0});
  Place(2, {3, 2, 0});
  Place(3, {0, 2, -30});  // behind the camera
  LodProbe probe;
  probe.answers = {9, -2, 3, 1};
  RpTeamSetLODCallBack(team_, LodAsk, &probe);
  RpTeamPlayerSetSyncLODPerFrame(RpTeamGetPlayer(team_, 2), FALSE);
  RpTeamHostLogEnable(TRUE);
  ASSERT_NE(Render(), nullptr);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(probe.asked, (std::vector<RwInt32>{0, 1, 2, 0, 1}));
  EXPECT_EQ(Lines("draw"),
            (std::vector<std::string>{"draw #1 p0 lod 4", "draw #1 p1 lod 0", "draw #1 p2 lod 3",
                                      "draw #1 p0 lod 4", "draw #1 p1 lod 0", "draw #1 p2 lod 3"}));
  EXPECT_EQ(Lines("cull"), (std::vector<std::string>{"cull #1 p3", "cull #1 p3"}));
  probe.asked.clear();
  RpTeamUnlock(team_);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(probe.asked, (std::vector<RwInt32>{0, 1, 2}));
}

// A level callback that destroys its team ends the render: nothing after it reads the team (the
// sanitizer build checks), and the render says so.
TEST_F(RpTeamTeamTest, CallbackDestroyingTheTeamEndsTheRender) {
  Team(3, 1);
  for (RwInt32 i = 0; i < 3; ++i) Place(i, {RwReal(3 * i - 3), 2, 0});
  LodProbe probe;
  probe.team = &team_;
  probe.answers = {0, 0, 0};
  probe.destroyAt = 1;
  RpTeamSetLODCallBack(team_, LodAsk, &probe);
  EXPECT_EQ(Render(), nullptr);
  EXPECT_EQ(team_, nullptr);
  EXPECT_EQ(probe.asked, (std::vector<RwInt32>{0, 1}));
}

RwInt32 gTests = 0;
RwFrustumTestResult NeverSeen(const RwCamera*, const RwSphere*) {
  ++gTests;
  return rwSPHEREOUTSIDE;
}

// What a team refers to and does not own goes away under it: the dictionary, a player's frame, the
// lights, the shadow frames. Nothing is drawn from them and nothing freed is read.
TEST_F(RpTeamTeamTest, WhatGoesUnderATeamIsNoLongerDrawn) {
  Team(2, 1);
  Place(0, {0, 2, 0});
  Place(1, {3, 2, 0});
  RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
  RpLight* sky = RpLightCreate(rpLIGHTAMBIENT);
  RwFrame* sunFrame = RwFrameCreate();
  RpLightSetFrame(sun, sunFrame);
  RpTeamSetPersistentLights(team_, sun, sky);
  RpTeamShadows shadows = {};
  shadows.number = 1;
  shadows.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  shadows.shadowValues[0] = 0.85f;
  shadows.shadowFrames[0] = RwFrameCreate();
  shadows.shadowPlane = RwFrameCreate();
  RwV3d up = {0, 1, 0}, high = {0, 20, 0};
  RwFrameTranslate(shadows.shadowPlane, &up, rwCOMBINEREPLACE);
  RwFrameTranslate(shadows.shadowFrames[0], &high, rwCOMBINEREPLACE);
  RpTeamSetShadows(team_, &shadows);
  RpTeamPlayerSetShadows(RpTeamGetPlayer(team_, 0), TRUE);
  RpTeamHostLogEnable(TRUE);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Lines("draw"), (std::vector<std::string>{"draw #1 p0 lod 0 shadow", "draw #1 p1 lod 0"}));
  RwRGBA lit = Pixel(kSize / 2, kSize / 2);
  EXPECT_NE(lit.blue, 60) << "the cube covers the centre";
  EXPECT_LT(Pixel(kSize / 2, 45).blue, 20) << "its shadow falls on y = 0 below it";

  // The shadow frames go (the engine destroys them before the team): no shadow, no read.
  RwFrameDestroy(shadows.shadowFrames[0]);
  RwFrameDestroy(shadows.shadowPlane);
  RpLightDestroy(sun);
  RpLightDestroy(sky);
  RwFrameDestroy(sunFrame);
  RwFrameDestroy(frames_[1]);
  frames_.erase(frames_.begin() + 1);
  RpTeamHostLogClear();
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Lines("draw"), (std::vector<std::string>{"draw #1 p0 lod 0"}));
  EXPECT_EQ(Lines("skip"), (std::vector<std::string>{"skip #1 p1"}));
  EXPECT_EQ(RpTeamPlayerGetHierarchyFrame(RpTeamGetPlayer(team_, 1)), nullptr);

  // The dictionary goes: the team has none and draws nothing there.
  RpTeamDictionaryDestroy(dictionary_);
  dictionary_ = nullptr;
  EXPECT_EQ(RpTeamGetDictionary(team_), nullptr);
  ASSERT_NE(Render(), nullptr);
  RwRGBA empty = Pixel(kSize / 2, kSize / 2);
  EXPECT_EQ(empty.blue, 60);
  EXPECT_EQ(empty.red, 40);

  // The camera test decides; outside is not drawn.
  RpTeamSetCameraTestSphereCallBack(team_, NeverSeen);
  gTests = 0;
  RpTeamHostLogClear();
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(gTests, 1);
  EXPECT_EQ(Lines("cull"), (std::vector<std::string>{"cull #1 p0"}));
}

// Outside a camera pass, and from inside its own callback, a render draws nothing.
TEST_F(RpTeamTeamTest, RenderNeedsACameraPass) {
  Team(1, 1);
  EXPECT_EQ(RpTeamRender(team_, 15), nullptr);
  EXPECT_EQ(RpTeamRender(nullptr, 15), nullptr);
}

// ===================== The camera's frustum planes

struct PlaneCase {
  const char* what;
  RwV3d centre;
  RwReal radius;
  int beyond;   // the plane the sphere lies wholly beyond, -1 none
  int crosses;  // a plane it crosses, -1 none
};

// Plane i: d = normal . centre - distance; beyond when d > radius, crossing when |d| <= radius.
void Classify(const RwPlane* planes, const PlaneCase& c) {
  for (int i = 0; i < 6; ++i) {
    const RwPlane& p = planes[i];
    RwReal d = p.normal.x * c.centre.x + p.normal.y * c.centre.y + p.normal.z * c.centre.z - p.distance;
    EXPECT_EQ(d > c.radius, i == c.beyond) << c.what << " plane " << i << " d " << d;
    if (c.crosses == i) {
      EXPECT_LE(std::fabs(d), c.radius) << c.what << " plane " << i;
    }
  }
}

// The camera stands at (0, 2, -10) looking along +z (its right axis is +x), near 0.5, far 60,
// view window 0.5.
TEST_F(RpTeamTeamTest, FrustumPlanesAreWorldSpaceAndOutward) {
  const PlaneCase cases[] = {
      {"inside", {0, 2, 0}, 1, -1, -1},
      {"past the far plane", {0, 2, 60}, 1, 0, -1},
      {"crossing the near plane", {0, 2, -9.6f}, 0.3f, -1, 1},
      {"behind the camera", {0, 2, -12}, 1, 1, -1},
      {"towards +right", {30, 2, 0}, 1, 2, -1},
      {"towards -right", {-30, 2, 0}, 1, 3, -1},
      {"towards +up", {0, 40, 0}, 1, 4, -1},
      {"towards -up", {0, -40, 0}, 1, 5, -1},
  };
  for (const PlaneCase& c : cases) Classify(camera_->frustumPlanes, c);
  for (int i = 0; i < 6; ++i) {
    const RwV3d& n = camera_->frustumPlanes[i].normal;
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f) << i;
  }
  // The planes follow the frame: turned half a turn about y and moved, the camera looks along -z.
  RwV3d yAxis = {0, 1, 0}, to = {0, 2, 10};
  RwFrameRotate(cameraFrame_, &yAxis, 180.0f, rwCOMBINEREPLACE);
  RwFrameTranslate(cameraFrame_, &to, rwCOMBINEPOSTCONCAT);
  const PlaneCase turned[] = {
      {"inside, turned", {0, 2, 0}, 1, -1, -1},
      {"behind, turned", {0, 2, 12}, 1, 1, -1},
      {"towards +right, turned (world -x)", {-30, 2, 0}, 1, 2, -1},
  };
  for (const PlaneCase& c : turned) Classify(camera_->frustumPlanes, c);
  // A setting change shows at once too.
  RwCameraSetFarClipPlane(camera_, 5.0f);
  Classify(camera_->frustumPlanes, {"past a nearer far plane", {0, 2, 0}, 1, 0, -1});
  EXPECT_EQ(RwCameraGetFrustumPlanes(nullptr), nullptr);
  EXPECT_EQ(RwCameraGetFrustumPlanes(camera_), camera_->frustumPlanes);
}

}  // namespace
