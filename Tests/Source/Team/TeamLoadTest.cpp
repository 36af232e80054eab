// Team and team player members: what their records consume, the slots they fill, the slot
// bounds of the script operations and the records that fail.
#include <gtest/gtest.h>

#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Team/Team.h"
#include "Source/Team/TeamLocal.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrTeam.h"

namespace {

// Loads member streams built by the writer into an empty world and reads the resulting team and
// player objects back. A stream may hold several records in a row, so a load that returns the
// stream's full size shows that the records took exactly their own bytes. Teams are loaded here
// but not initialised, and the script shell is started in the last test alone.
constexpr uint32_t kTeam = 0xA00, kPlayerA = 0xA01, kPlayerB = 0xA02;

class TeamLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members of an earlier test must be gone and the shell back in run mode before a load, since
    // a failed load changes that mode.
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiWorldMbrDestroyAll();
    VkiTeamModuleBoot();
    VkiTeamPlyrModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};

MbrTeamIo TeamIo() {
  MbrTeamIo io;
  io.guid = kTeam;
  io.teamDict = 0xB00, io.dirLight = 0xB01, io.ambLight = 0xB02, io.lodScript = 0xB03;
  io.hasShadow = 1;
  io.teamSize = 3;
  // Two identifiers for three slots, so the list is shorter than the team.
  io.players = {kPlayerA, 0};
  return io;
}

MbrTeamPlyrIo PlayerIo(uint32_t guid) {
  MbrTeamPlyrIo io;
  io.guid = guid;
  io.spatial.pos = {1, 2, 3};
  io.spatial.scale = {2, 2, 2};
  io.maxElemCount = 4;
  io.elements = {0xC00, 0xC01};
  io.rig = 0xD00;
  return io;
}

TEST_F(TeamLoadTest, RecordsConsumeTheirListsAndFillSlotsFromZero) {
  MbrMember m(VKE_MODULE_ID_TEAM);
  MbrTeamRecord(m, TeamIo());
  MbrTeamPlyrRecord(m, PlayerIo(kPlayerA));
  MbrTeamPlyrRecord(m, PlayerIo(kPlayerB));
  MbrData bytes = m.Bytes();
  // Five bytes open the stream. The team takes 1 + 36 and two identifiers of 4, which is 45; a
  // player takes 1 + 76 and two identifiers, 85. Together that is 5 + 45 + 170 = 220.
  ASSERT_EQ(bytes.size(), 5 + 1 + 36 + 2 * 4 + 2 * (1 + 76 + 2 * 4));
  EXPECT_EQ(MemberBytesLoad(kTeam, bytes), bytes.size());
  const TeamObj_* team = TeamGet(kTeam);
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->teamDictGuid, 0xB00u);
  EXPECT_EQ(team->lodCBScriptGuid, 0xB03u);
  EXPECT_EQ(team->hasShadow, 1);
  EXPECT_EQ(team->unlockedFlag, 0);
  EXPECT_EQ(team->rwTeamPtr, nullptr);
  const TeamPlyrObj_* p = TeamPlyrGet(kPlayerB);
  ASSERT_NE(p, nullptr);
  // The count is the number of slots the record asks for, 4, not the two identifiers it lists; the
  // slots behind the list read 0.
  EXPECT_EQ(p->elemCount, 4u);
  EXPECT_EQ(p->elemListPtr[1], 0xC01u);
  EXPECT_EQ(p->elemListPtr[2], 0u);
  EXPECT_EQ(p->rigGuid, 0xD00u);
  EXPECT_EQ(p->teamPtr, nullptr);
  EXPECT_EQ(p->objHdrRec.pvsNode, VKE_PVS_NODE_NONE);
  EXPECT_EQ(p->transformRec.posWs.z, 3.0f);
  EXPECT_EQ(p->transformRec.scale.x, 2.0f);
  VkeTeamPlyrRigSet(kPlayerB, 0xD01);
  EXPECT_EQ(TeamPlyrGet(kPlayerB)->rigGuid, 0xD01u);
}

TEST_F(TeamLoadTest, MemberSlotsAreCheckedAgainstTheTeamSize) {
  MbrMember m(VKE_MODULE_ID_TEAM);
  MbrTeamRecord(m, TeamIo());
  ASSERT_NE(MemberBytesLoad(kTeam, m.Bytes()), 0u);
  VkeTeamMemberSet(kTeam, kPlayerB, 2);  // a player that is not loaded is stored as it is
  VkeTeamMemberSet(kTeam, kPlayerB, 3);
  VkeTeamMemberSet(kTeam, kPlayerB, -1);
  VkeTeamMemberSet(0xEEE, kPlayerB, 0);
  // Valid slots for a team of three are 0 to 2. The writes to 3, to -1 and to an unknown team are
  // dropped, and reading those places gives 0.
  struct Case {
    uint32_t team;
    int32_t slot;
    uint32_t player;
  } cases[] = {{kTeam, 0, kPlayerA}, {kTeam, 1, 0},  {kTeam, 2, kPlayerB},
               {kTeam, 3, 0},        {kTeam, -1, 0}, {0xEEE, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(VkeTeamMemberGet(c.team, c.slot), c.player) << c.slot;
}

TEST_F(TeamLoadTest, BadRecordsFailTheLoadAndRegisterNothing) {
  auto teamWith = [](auto patch) {
    MbrTeamIo io = TeamIo();
    patch(io);
    MbrMember m(VKE_MODULE_ID_TEAM);
    MbrTeamRecord(m, io);
    return m.Bytes();
  };
  auto playerWith = [](auto patch) {
    // The player is given the team's identifier so that one loop can check both kinds of record
    // under kTeam.
    MbrTeamPlyrIo io = PlayerIo(kTeam);
    patch(io);
    MbrMember m(VKE_MODULE_ID_TEAMPLYR);
    MbrTeamPlyrRecord(m, io);
    return m.Bytes();
  };
  // Drops n bytes from the end and rewrites the big-endian size in the first four, so the size is
  // right and it is the record that runs out. The team's 50 bytes cut by 2 get the size 48 and an
  // incomplete second identifier; without players its 42 bytes cut by 4 end inside the fixed part.
  auto cut = [](MbrData d, size_t n) {
    d.resize(d.size() - n);
    for (int i = 0; i < 4; ++i) d[3 - i] = uint8_t(d.size() >> (8 * i));
    return d;
  };
  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {
      {"more players than slots", teamWith([](MbrTeamIo& io) { io.teamSize = 1; })},
      {"a team's list cut short", cut(teamWith([](MbrTeamIo&) {}), 2)},
      {"a team's record cut short", cut(teamWith([](MbrTeamIo& io) { io.players.clear(); }), 4)},
      {"more elements than slots", playerWith([](MbrTeamPlyrIo& io) { io.maxElemCount = 1; })},
      {"a player's list cut short", cut(playerWith([](MbrTeamPlyrIo&) {}), 3)},
      {"a player's record cut short", cut(playerWith([](MbrTeamPlyrIo& io) { io.elements.clear(); }), 10)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(kTeam, c.bytes), 0u) << c.what;
    EXPECT_EQ(VkiWorldMbrGet(kTeam), nullptr) << c.what;
    VkeShellModeSet(SHELL_MODE_RUN);  // a failed load asks the shell to stop
  }
}

TEST_F(TeamLoadTest, GlobalsRegister) {
  // The script state must exist before the modules register their globals in it.
  VkiScriptModuleBoot();
  VkiScriptShellBoot();
  VkiTeamModuleRegister();
  VkiTeamPlyrModuleRegister();
  lua_State* L = VkiScriptStateGet();
  for (const char* n : {"VkgTeamMemberGet", "VkgTeamMemberSet", "VkgTeamPlyrRigSet"}) {
    lua_getglobal(L, n);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
  VkiScriptShellQuit();
}

}  // namespace
