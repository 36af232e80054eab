// Teams against the kit's call log: initialisation of slots 0 and 2, the lock state machine,
// uninitialising and initialising again, the camera test, the level-of-detail script, the lights
// and shadow frames, the team texture, teardown while the kit draws, and the 28 globals.
#include "Tests/Source/Team/TeamTestFixture.h"

namespace {

using namespace teamtest;

// Drives loaded teams through the engine's calls and checks the outcome in three places: the lines
// the kit logged, the state of the kit's own players, and the engine's team and player objects.
// The fixture loads the dictionary, rig, motions, players and camera but neither a team nor the
// two lights, so a test loads those itself and then initialises. What the log shows depends on
// when it was last cleared, so the order of clearing, acting and reading matters.
class TeamInitTest : public TeamFixture {};

// The line and the word are both padded with spaces, so only whole space-separated words match,
// also at the ends of a line. Searching for p1 does not find p10, and searching for 0 does not
// match inside 10.
bool Mentions(const std::vector<std::string>& lines, const std::string& word) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return (" " + l + " ").find(" " + word + " ") != std::string::npos;
  });
}

TEST_F(TeamInitTest, SlotsZeroAndTwoMakeThreeKitPlayersAndTheEmptySlotGetsNothing) {
  ASSERT_NE(TeamLoad(), 0u);
  VkiWorldMbrCurGuidSet(0x0123);
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_SCRIPT);
  VkeTeamInitialize(kTeam);
  EXPECT_EQ(VkiWorldMbrCurGuidGet(), 0x0123u) << "the owner tag is restored";
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), uint32_t(VKE_MODULE_ID_SCRIPT));
  // The second number is the three slots, the empty one included. The third follows the element
  // lists: 3 with player 0's three entries, and 0 in the later test whose team has no players.
  EXPECT_EQ(Log("RpTeamCreate"), std::vector<std::string>{"RpTeamCreate #1 3 3"});
  // Player 0: body, an identifier missing from the dictionary, hat; player 2: hat.
  EXPECT_EQ(
      Log("RpTeamPlayerSetElement"),
      (std::vector<std::string>{"RpTeamPlayerSetElement #1 p0 0 0", "RpTeamPlayerSetElement #1 p0 1 -1",
                                "RpTeamPlayerSetElement #1 p0 2 1", "RpTeamPlayerSetElement #1 p2 0 1"}));
  EXPECT_FALSE(Mentions(RpTeamHostLog(), "p1"));
  ASSERT_NE(Team()->rwTeamPtr, nullptr);
  struct Row {
    uint32_t guid;
    uint32_t slot;
    // The largest radius among the elements the dictionary knows. Player 0 has the 0.5 body and
    // the 0.25 hat, so the body decides; its unknown identifier adds nothing.
    float radius;
  } rows[] = {{kP0, 0, std::max(ElemRadius(0), ElemRadius(1))}, {kP2, 2, ElemRadius(1)}};
  for (const Row& r : rows) {
    TeamPlyrObj_* p = Player(r.guid);
    EXPECT_EQ(p->playerId, r.slot);
    EXPECT_EQ(p->teamPtr, Team());
    EXPECT_NE(p->rwVisibleHierarchyPtr, nullptr);
    EXPECT_NE(p->rwBlendingHierarchyPtr, nullptr);
    ASSERT_NE(p->rwHierarchyFramePtr, nullptr);
    EXPECT_EQ(RwFrameGetParent(p->rwHierarchyFramePtr), p->transformRec.rwFramePtr);
    EXPECT_EQ(RwFrameGetMatrix(p->transformRec.rwFramePtr)->pos.z, 10.0f) << "placed at initialisation";
    RpTeamPlayer* kit = Kit(int32_t(r.slot));
    EXPECT_EQ(RpTeamPlayerGetHierarchyFrame(kit), p->rwHierarchyFramePtr);
    EXPECT_TRUE(RpTeamPlayerGetActivity(kit));
    EXPECT_EQ(RpTeamPlayerGetBoundingSphere(kit)->radius, r.radius);
  }
  EXPECT_FALSE(RpTeamPlayerGetActivity(Kit(1)));
  EXPECT_EQ(RpTeamPlayerGetHierarchyFrame(Kit(1)), nullptr);
  const RpTeamShadows& s = Team()->rwShadow;
  EXPECT_EQ(s.number, 1u);
  EXPECT_EQ(s.shadowLOD, 5u);
  EXPECT_EQ(s.shadowValues[0], 0.85f);
  ASSERT_NE(s.shadowPlane, nullptr);
  EXPECT_EQ(RwFrameGetMatrix(s.shadowPlane)->pos.y, 1.0f);
  EXPECT_NE(s.shadowFrames[0], nullptr);
  EXPECT_EQ(s.shadowFrames[1], nullptr);
}

TEST_F(TeamInitTest, TeamsWithoutDictionaryOrShadowAndSlotsOfOtherKinds) {
  MbrTeamIo io = TeamIo();
  // The fixture leaves kDict current, yet the elements are expected as -1: the team's own
  // dictionary identifier, here 0, decides the lookup.
  io.teamDict = 0;
  io.hasShadow = 0;
  io.players = {kP0, kDict, kP2};  // slot 1 names a dictionary: skipped
  ASSERT_NE(TeamLoad(io), 0u);
  VkeTeamInitialize(kTeam);
  EXPECT_EQ(
      Log("RpTeamPlayerSetElement"),
      (std::vector<std::string>{"RpTeamPlayerSetElement #1 p0 0 -1", "RpTeamPlayerSetElement #1 p0 1 -1",
                                "RpTeamPlayerSetElement #1 p0 2 -1", "RpTeamPlayerSetElement #1 p2 0 -1"}));
  EXPECT_EQ(Team()->rwShadow.number, 0u);
  EXPECT_EQ(Team()->rwShadow.shadowPlane, nullptr);
  EXPECT_EQ(TeamDefaultShadow.number, 0u);
  EXPECT_EQ(RpTeamPlayerGetBoundingSphere(Kit(0))->radius, 0.0f);
}

TEST_F(TeamInitTest, ABatchOfChangesLocksOnceWithTheFirstFlagAndTheNextRenderUnlocks) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  // Initialisation leaves the team locked, so the first render below has something to unlock.
  // Clearing here keeps the lines of initialisation out of the count.
  RpTeamHostLogClear();
  // The steps share one team and build on each other, so their order is part of the expectation. A
  // change to an unlocked team logs one lock with its own flag: 2 for a part, 4 for level sync, 64
  // for the shadow. Further changes of other kinds then join the open batch silently until a
  // render unlocks. The actions capture nothing because they are stored as plain function
  // pointers.
  struct Step {
    const char* what;
    void (*act)();
    std::vector<std::string> locks;  // lock and unlock lines this step adds
    int32_t unlockedFlag;
  } steps[] = {
      {"first render", [] { Render(); }, {"RpTeamUnlock #1"}, 1},
      {"second render", [] { Render(); }, {}, 1},
      {"part change", [] { VkeTeamPlyrPartSet(kP0, 0, kElemBig); }, {"RpTeamLock #1 2"}, 0},
      {"part change", [] { VkeTeamPlyrPartSet(kP0, 1, 0); }, {}, 0},
      {"part change", [] { VkeTeamPlyrPartSet(kP2, 0, kElemBody); }, {}, 0},
      {"level", [] { VkeTeamPlyrCurrentLodSet(kP0, 2); }, {}, 0},
      {"shadow", [] { VkeTeamPlyrShadowEnable(kP2, false); }, {}, 0},
      {"render", [] { Render(); }, {"RpTeamUnlock #1"}, 1},
      {"level sync", [] { VkeTeamPlyrLodSyncSet(kP0, false); }, {"RpTeamLock #1 4"}, 0},
      {"enable", [] { VkeTeamPlyrEnable(kP0, false); }, {}, 0},
      {"render", [] { Render(); }, {"RpTeamUnlock #1"}, 1},
      {"shadow", [] { VkeTeamPlyrShadowEnable(kP0, true); }, {"RpTeamLock #1 64"}, 0},
      {"a player without a team", [] { VkeTeamPlyrEnable(0x0EEE, false); }, {}, 0},
  };
  for (const Step& s : steps) {
    const size_t before = RpTeamHostLog().size();
    s.act();
    const auto& log = RpTeamHostLog();
    std::vector<std::string> locks;
    for (size_t i = before; i < log.size(); ++i)
      if (log[i].rfind("RpTeamLock", 0) == 0 || log[i].rfind("RpTeamUnlock", 0) == 0) locks.push_back(log[i]);
    EXPECT_EQ(locks, s.locks) << s.what;
    EXPECT_EQ(Team()->unlockedFlag, s.unlockedFlag) << s.what;
  }
  // The changes reached the kit: the big cube doubled the sphere, slot 1 emptied.
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(0), 0), 2);
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(0), 1), -1);
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(2), 0), 0);
  // After a part change the sphere is twice the radius of the largest element, whereas
  // initialisation set the plain maximum.
  EXPECT_EQ(RpTeamPlayerGetBoundingSphere(Kit(0))->radius, 2.0f * ElemRadius(2));
  EXPECT_EQ(RpTeamPlayerGetCurrentLOD(Kit(0)), 2);
  EXPECT_FALSE(RpTeamPlayerGetActivity(Kit(0)));
}

TEST_F(TeamInitTest, UninitialisingForgetsThePlayersAndInitialisingTwiceLeavesNothingBehind) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  // A running motion gives the next initialisation something to stop; without it the null check on
  // the motion list would prove nothing.
  VkeTeamPlyrMotionStart(kP0, kMotionA);
  VkeTeamInitialize(kTeam);  // again: the first kit team, frames and skeletons go first
  EXPECT_EQ(Log("RpTeamDestroy"), std::vector<std::string>{"RpTeamDestroy #1"});
  // The second team again has three slots and three elements: initialising a live team keeps its
  // slots, while the explicit call to uninitialise further down empties them.
  EXPECT_EQ(Log("RpTeamCreate"), (std::vector<std::string>{"RpTeamCreate #1 3 3", "RpTeamCreate #2 3 3"}));
  EXPECT_EQ(Player(kP0)->motionListPtr, nullptr) << "uninitialisation stops the motions";
  EXPECT_EQ(Player(kP0)->teamPtr, Team());
  Render();
  const int32_t flag = Team()->unlockedFlag;
  VkeTeamUnInitialize(kTeam);
  EXPECT_EQ(Team()->unlockedFlag, flag) << "uninitialisation keeps the flag";
  EXPECT_EQ(Team()->rwTeamPtr, nullptr);
  for (uint32_t guid : {kP0, kP2}) {
    const TeamPlyrObj_* p = Player(guid);
    EXPECT_EQ(p->teamPtr, nullptr);
    EXPECT_EQ(p->rwVisibleHierarchyPtr, nullptr);
    EXPECT_EQ(p->rwBlendingHierarchyPtr, nullptr);
    EXPECT_EQ(p->rwHierarchyFramePtr, nullptr);
    EXPECT_EQ(p->transformRec.rwFramePtr, nullptr);
  }
  for (int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(VkeTeamMemberGet(kTeam, slot), 0u);
  RpTeamHostLogClear();
  VkeTeamInitialize(kTeam);  // without refilling the slots: a team of no players
  // Numbering begins again at #1 once the log is cleared, although this is the third kit team of
  // the test.
  EXPECT_EQ(Log("RpTeamCreate"), std::vector<std::string>{"RpTeamCreate #1 3 0"});
  EXPECT_TRUE(Log("RpTeamPlayerSetElement").empty());
  EXPECT_EQ(Player(kP0)->teamPtr, nullptr);
  // Slots changed after initialisation do not change who uninitialisation releases.
  VkeTeamMemberSet(kTeam, kP0, 0);
  VkeTeamInitialize(kTeam);
  VkeTeamMemberSet(kTeam, kP2, 0);
  VkeTeamUnInitialize(kTeam);
  EXPECT_EQ(Player(kP0)->teamPtr, nullptr);
  EXPECT_EQ(Player(kP0)->rwVisibleHierarchyPtr, nullptr);
}

TEST_F(TeamInitTest, UnloadingAnInitialisedTeamOrPlayerReleasesTheLinks) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  VkiWorldMbrUnload(kP2);
  EXPECT_EQ(RpTeamPlayerGetHierarchyFrame(Kit(2)), nullptr) << "its frame went with it";
  Render();
  EXPECT_TRUE(Mentions(Log("skip"), "p2"));
  VkiWorldMbrUnload(kTeam);
  EXPECT_EQ(Log("RpTeamDestroy").size(), 1u);
  // Player 0 outlives the team, so its links must be cleared; the two calls below then take the
  // path for a player without a team.
  EXPECT_EQ(Player(kP0)->teamPtr, nullptr);
  EXPECT_EQ(Player(kP0)->rwVisibleHierarchyPtr, nullptr);
  VkeTeamPlyrEnable(kP0, true);  // no team: nothing
  VkeTeamPlyrEvolve(kP0);
}

// Planes 0 far, 1 near, 2-5 sides, normals outward, around z from 1 to 100 and x, y within 10.
TEST_F(TeamInitTest, CameraTestCullsBeyondAnyPlaneAndAnythingReachingTheNearPlane) {
  RwCamera camera{};
  // A plane is a normal and a distance; a centre's signed distance is the dot product minus that
  // distance, positive outside. A sphere of radius 1 at z 102 lies 2 beyond the far plane and is
  // out; at 100.5 it lies 0.5 beyond and stays. For the near plane the signed distance is 1 - z:
  // at z 1.5 that is -0.5, above minus the radius, so it is out; at 2.5 it is -1.5 and stays.
  const RwPlane planes[6] = {{{0, 0, 1}, 100}, {{0, 0, -1}, -1}, {{1, 0, 0}, 10},
                             {{-1, 0, 0}, 10}, {{0, 1, 0}, 10},  {{0, -1, 0}, 10}};
  std::copy(planes, planes + 6, camera.frustumPlanes);
  struct Case {
    RwSphere sphere;
    RwFrustumTestResult result;
  } cases[] = {
      {{{0, 0, 50}, 1}, rwSPHEREINSIDE},     {{{0, 0, 102}, 1}, rwSPHEREOUTSIDE},
      {{{0, 0, 100.5f}, 1}, rwSPHEREINSIDE},  // crossing the far plane is kept
      {{{0, 0, 1.5f}, 1}, rwSPHEREOUTSIDE},   // crossing the near plane is not
      {{{0, 0, 2.5f}, 1}, rwSPHEREINSIDE},   {{{0, 0, -5}, 1}, rwSPHEREOUTSIDE},
      {{{10.5f, 0, 50}, 1}, rwSPHEREINSIDE}, {{{0, -12, 50}, 1}, rwSPHEREOUTSIDE},
      {{{0, 0, 50}, 0}, rwSPHEREINSIDE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TeamCameraTestSphere(&camera, &c.sphere), c.result)
        << c.sphere.center.x << " " << c.sphere.center.y << " " << c.sphere.center.z;
}

TEST_F(TeamInitTest, TheLevelScriptGetsEachSlotsIdentifierAndOnlyWhenThereIsOne) {
  MbrTeamIo io = TeamIo();
  io.lodScript = 0;
  ASSERT_NE(TeamLoad(io), 0u);
  VkeTeamInitialize(kTeam);
  Render();
  EXPECT_EQ(LuaNumber("lodN"), 0);
  // No directional light: the shadow's light stands on the plane and casts no shadow.
  EXPECT_EQ(Log("draw"), (std::vector<std::string>{"draw #1 p0 lod 0", "draw #1 p2 lod 0"}));
  VkiWorldMbrUnload(kTeam);
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  // The script's level is capped at 4, so 9 draws as 4, below the level 5 that the shadow uses. A
  // nil result and a raised error both give 0. The last case replaces the function with one that
  // ignores lodLevel, so it must stay last; it counts its call before raising, so two calls are
  // still seen.
  struct Case {
    const char* script;
    const char* lod;
  } cases[] = {{"lodLevel = 3", "3"},
               {"lodLevel = 9", "4"},
               {"lodLevel = nil", "0"},
               {"function f0e50(p) lodN = lodN + 1; lodCalls[lodN] = p; error('no') end", "0"}};
  for (const Case& c : cases) {
    Lua(c.script);
    Lua("lodN = 0; lodCalls = {}");
    RpTeamHostLogClear();
    Render();
    EXPECT_EQ(LuaNumber("lodN"), 2) << c.script;
    EXPECT_EQ(LuaNumber("lodCalls[1]"), kP0) << c.script;
    EXPECT_EQ(LuaNumber("lodCalls[2]"), kP2) << c.script;
    EXPECT_EQ(Log("draw #1 p0"), std::vector<std::string>{std::string("draw #1 p0 lod ") + c.lod})
        << c.script;
  }
}

// A level script that unloads its team, or a player, while the kit draws: the teardown waits for
// the render's end.
TEST_F(TeamInitTest, UnloadsFromInsideTheRenderWaitForItsEnd) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  // Scripts name members in decimal: 3632 is kP0, 3634 is kP2 and 3648 is the team. Slot 0 is
  // asked for its level first, so player 0 is already part of this render when player 2's call
  // unloads it.
  Lua("function f0e50(p) if p == 3634 then VkgWorldMbrUnload(3632) end return 1 end");  // p2 unloads p0
  Render();
  EXPECT_EQ(Player(kP0), nullptr);
  EXPECT_NE(Team()->rwTeamPtr, nullptr);
  // Initialising and rendering from inside have no lasting effect: when the render ends the team
  // has no kit team.
  Lua("function f0e50(p) VkgTeamUnInitialize(3648); VkgTeamInitialize(3648); VkgTeamRender(3648) return 1 "
      "end");
  Render();
  EXPECT_EQ(Team()->rwTeamPtr, nullptr) << "uninitialised once the render ended";
  EXPECT_EQ(Player(kP2)->teamPtr, nullptr);
  // Uninitialising emptied the slots, so the player must be set again before a new kit team is
  // made.
  VkeTeamMemberSet(kTeam, kP2, 2);
  VkeTeamInitialize(kTeam);
  Lua("function f0e50(p) VkgWorldMbrUnload(3648); VkgWorldMbrUnload(3634) return 1 end");
  Render();
  EXPECT_EQ(Team(), nullptr);
  EXPECT_EQ(Player(kP2), nullptr);
  // The log is not cleared in this test: one destruction belongs to the uninitialised team, the
  // other to the unloaded one.
  EXPECT_EQ(Log("RpTeamDestroy").size(), 2u);
}

TEST_F(TeamInitTest, TheShadowLightMovesOnlyWhenLoadedAndShadowFramesZeroToThree) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);  // the directional light is not loaded: the frame stays put
  RwFrame* f = Team()->rwShadow.shadowFrames[0];
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(RwFrameGetLTM(f)->pos.x, 0.0f);
  ASSERT_NE(LightLoad(kDirLight, 1, {5, 6, 7}), 0u);
  ASSERT_NE(LightLoad(kAmbLight, 0, {0, 0, 0}), 0u);
  RpTeamHostLogClear();
  VkeTeamLightDirectionalSet(kTeam, kDirLight);
  EXPECT_EQ(RwFrameGetLTM(f)->pos.y, 6.0f);
  ASSERT_EQ(Log("RpTeamSetPersistentLights").size(), 1u);
  EXPECT_FALSE(Mentions(Log("RpTeamSetPersistentLights"), "0")) << "both lights given";
  VkeTeamLightDirectionalSet(kTeam, 0x0EEE);
  EXPECT_EQ(RwFrameGetLTM(f)->pos.y, 6.0f);
  EXPECT_EQ(Team()->dirLightGuid, 0x0EEEu);
  // The ambient light is the last argument logged, and a light that is not found is logged as 0.
  VkeTeamLightAmbientSet(kTeam, 0x0EEF);
  const std::string last = Log("RpTeamSetPersistentLights").back();
  EXPECT_EQ(last.substr(last.size() - 2), " 0") << "the ambient light is not loaded";
  const RwV3d to = {1, 2, 3};
  // Indices 1 and 3 lie inside the range of shadow frames but have no frame, and the other three
  // lie outside it; both kinds leave frame 0 where it was.
  for (int32_t index : {-1, 4, 1, 3, 0x7FFFFFFF}) VkeTeamLightPosSet(kTeam, index, &to);  // nothing
  EXPECT_EQ(RwFrameGetLTM(f)->pos.y, 6.0f);
  VkeTeamLightPosSet(kTeam, 0, &to);
  EXPECT_EQ(RwFrameGetLTM(f)->pos.z, 3.0f);
}

TEST_F(TeamInitTest, TeamTextureOnlyForAnElementShowingTheDefaultMap) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamMapSet(kTeam, kElemBody, kHomeMap, kAwayMap);  // not initialised
  VkeTeamInitialize(kTeam);
  RpTeamHostLogClear();
  VkeTeamMapSet(kTeam, kElemMissing, kHomeMap, kAwayMap);
  // The third argument is the map to look for in the element's materials, the fourth the team's
  // own. The body shows the home map, so with the two swapped no material matches.
  VkeTeamMapSet(kTeam, kElemBody, kAwayMap, kHomeMap);  // no material shows the away map
  EXPECT_TRUE(Log("RpTeamMaterialSetTeamTexture").empty());
  VkeTeamMapSet(kTeam, kElemBody, kHomeMap, kAwayMap);
  EXPECT_EQ(Log("RpTeamMaterialSetTeamTexture"),
            std::vector<std::string>{"RpTeamMaterialSetTeamTexture #1 m1 t1"});
}

TEST_F(TeamInitTest, TwentyEightGlobalsRegistered) {
  lua_State* L = VkiScriptStateGet();
  int32_t count = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The key's type is tested first because lua_tostring turns a number key into a string in
    // place, which would confuse the next lua_next.
    if (lua_type(L, -2) == LUA_TSTRING && std::string(lua_tostring(L, -2)).rfind("VkgTeam", 0) == 0) {
      EXPECT_TRUE(lua_iscfunction(L, -1)) << lua_tostring(L, -2);
      ++count;
    }
    lua_pop(L, 1);
  }
  EXPECT_EQ(count, 28);
  ASSERT_NE(TeamLoad(), 0u);
  Lua("VkgTeamInitialize(3648); VkgTeamPlyrPartSet(3632, 0, 3586); VkgTeamRender(3648); "
      "member = VkgTeamMemberGet(3648, 2); pos = VkgTeamPlyrBonePosGet(3632, 1)");
  EXPECT_EQ(LuaNumber("member"), kP2);
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(0), 0), 1);
}

}  // namespace
