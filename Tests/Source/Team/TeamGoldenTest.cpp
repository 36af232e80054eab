// The golden frame of a team from a disc made by mkdisc (disc/team.json): five posed players
// receding on the field, the level-of-detail script giving three levels by slot, shadows on the
// ground, one player disabled, one with its own texture, the team's kit texture changed, and a hat
// following each head bone.
#include <string>

#include "Source/Model/Model.h"
#include "Source/World/WorldLocal.h"
#include "Tests/Source/Team/TeamTestFixture.h"

namespace {

using namespace teamtest;

constexpr uint32_t kHome = 0x0c01, kAway = 0x0c02, kBall = 0x0c03, kField = 0x0c04, kFigRig = 0x0c20,
                   kFigDict = 0x0c10, kBody = 0x0c11, kHat = 0x0c12, kSun = 0x0c40, kAmb = 0x0c41,
                   kSquad = 0x0c30, kPitch = 0x0c60, kGoldenCam = 0x0c70;
constexpr uint32_t kPlayers[5] = {0x0c31, 0x0c32, 0x0c33, 0x0c34, 0x0c35};
constexpr uint32_t kIdle = 0x0c80, kRun = 0x0c81, kStrike = 0x0c82;

class TeamGoldenTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
    VkiMotionModuleBoot();
    VkiTeamDictModuleBoot();
    VkiTeamElemModuleBoot();
    VkiTeamModuleBoot();
    VkiTeamPlyrModuleBoot();
    RpTeamHostLogEnable(TRUE);
    RpTeamHostLogClear();
    WorldLoadQuit();
    RtFsHostRootSet(VK_TEAM_DISC);
    WorldLoadBoot();
  }
  void TearDown() override {
    if (field_ != nullptr) VkiModelCloneDestroy(field_);
    RpTeamHostLogEnable(FALSE);
    RpTeamHostLogClear();
    CameraFixture::TearDown();
  }
  VkiModelCloneRec_* field_ = nullptr;
};

TEST_F(TeamGoldenTest, FivePlayersReceding) {
  for (uint32_t guid : {kHome, kAway, kBall, kField, kFigRig, kFigDict}) VkeWorldMbrLoad(guid);
  ASSERT_NE(VkiWorldMbrGet(kFigDict), nullptr);
  VkeTeamDictCurrentSet(kFigDict);
  VkeWorldMbrLoad(kHat);  // the element record adds the hat as element 1
  EXPECT_EQ(VkiTeamDictElemIdGet(kHat), 1u);
  for (uint32_t guid : {kSun, kAmb, kPitch, kSquad}) VkeWorldMbrLoad(guid);
  for (uint32_t guid : kPlayers) VkeWorldMbrLoad(guid);
  ASSERT_NE(TeamGet(kSquad), nullptr);
  for (uint32_t guid : {kIdle, kRun, kStrike}) VkeWorldMbrLoad(guid);
  ASSERT_NE(VkeMotionDurationGet(kRun), 0.0f);
  // Levels by slot: the near two 0, the middle two 1, the far one 2.
  lua_State* L = VkiScriptStateGet();
  const std::string lod =
      "levels = {[3121] = 0, [3122] = 0, [3123] = 1, [3124] = 1, [3125] = 2} "
      "function f0c50(p) return levels[p] end";
  ASSERT_EQ(LuaSourceLoad(L, lod, "=lod"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);

  VkeTeamInitialize(kSquad);
  const struct {
    uint32_t motion;
    float time;
  } poses[5] = {{kRun, 0.15f}, {kStrike, 0.3f}, {kRun, 0.45f}, {kIdle, 0.5f}, {kStrike, 0.55f}};
  for (int i = 0; i < 5; ++i) {
    VkeTeamPlyrMotionStart(kPlayers[i], poses[i].motion);
    VkeTeamPlyrMotionTimeSet(kPlayers[i], poses[i].motion, poses[i].time);
    VkeTeamPlyrEvolve(kPlayers[i]);
  }
  VkeTeamMapSet(kSquad, kBody, kHome, kAway);       // the team plays in its away kit
  VkeTeamPlyrMapSet(kPlayers[1], 0, kHome, kBall);  // but one player in its own
  VkeTeamPlyrEnable(kPlayers[3], false);            // and one sits out

  MbrCameraIo cam = ScreenCamera(kGoldenCam, 0);
  cam.spatial.pos = {0, 3.5f, -9};
  cam.spatial.orient = {12, 0, 0};
  cam.bgColor = {20, 30, 60, 255};
  ASSERT_NE(CameraLoad(cam), 0u);
  VkeCameraClipNearSet(kGoldenCam, 0.5f);
  VkeCameraClipFarSet(kGoldenCam, 1000);
  field_ = VkiModelCloneCreate(kPitch);
  ASSERT_NE(field_, nullptr);

  RpTeamHostLogClear();
  VkeCameraClear(kGoldenCam, true, true);
  VkeCameraRenderBegin(kGoldenCam);
  VkiModelRender(field_);
  VkeTeamRender(kSquad);
  VkeCameraRenderEnd(kGoldenCam);
  EXPECT_EQ(Log("draw"), (std::vector<std::string>{"draw #1 p0 lod 0 shadow", "draw #1 p1 lod 0 shadow",
                                                   "draw #1 p2 lod 1 shadow", "draw #1 p4 lod 2 shadow"}));
  EXPECT_EQ(Log("skip"), std::vector<std::string>{"skip #1 p3"});
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Team/golden/team.png",
                             GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480));
  VkeTeamUnInitialize(kSquad);
}

}  // namespace
