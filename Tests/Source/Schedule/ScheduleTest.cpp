// The league schedule: opponent and venue look-ups and counts from the file.
#include <gtest/gtest.h>

#include "Source/Rtti/Rtti.h"
#include "Source/Schedule/Schedule.h"
#include "Source/Shell/Shell.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

constexpr uint32_t kSched = 0x90;

std::vector<uint8_t> League(int32_t teams, int32_t games, std::vector<uint32_t> entries) {
  MbrMember m(VKE_MODULE_ID_SCHEDULE);
  MbrScheduleRecord(m, kSched, -1, teams, 2, games, entries);
  return m.Bytes();
}

class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiScheduleModuleBoot();
    VkiRttiModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};

TEST_F(ScheduleTest, OpponentAndVenue) {
  // Two teams, two games each: team 0 hosts 1, then visits 1; team 1 the other way round.
  ASSERT_NE(MemberBytesLoad(kSched, League(2, 2, {0x0101, 0x0001, 0x0000, 0x0100})), 0u);
  EXPECT_EQ(VkeScheduleGamePerTeamCntGet(kSched), 2);
  EXPECT_EQ(VkeScheduleOpponentGet(kSched, 0, 0), 1);
  EXPECT_EQ(VkeScheduleVenueGet(kSched, 0, 0), 1);
  EXPECT_EQ(VkeScheduleVenueGet(kSched, 0, 1), 0);
  EXPECT_EQ(VkeScheduleOpponentGet(kSched, 1, 1), 0);
  EXPECT_EQ(VkeScheduleVenueGet(kSched, 1, 1), 1);
  for (auto [team, game] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    EXPECT_EQ(VkeScheduleOpponentGet(kSched, team, game), -1);
    EXPECT_EQ(VkeScheduleVenueGet(kSched, team, game), 0);
  }
  EXPECT_EQ(VkeScheduleOpponentGet(0x7F00, 0, 0), -1);
  EXPECT_EQ(VkeScheduleGamePerTeamCntGet(0x7F00), 0);
  // A member of another kind is no schedule.
  MbrMember type(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(type, 0x91, -1);
  ASSERT_NE(MemberBytesLoad(0x91, type.Bytes()), 0u);
  EXPECT_EQ(VkeScheduleOpponentGet(0x91, 0, 0), -1);
  EXPECT_EQ(VkeScheduleGamePerTeamCntGet(0x91), 0);
}

TEST_F(ScheduleTest, BadCountsAreRefused) {
  struct Case {
    int32_t teams, games;
    size_t present;
  } cases[] = {{-1, 2, 0}, {2, -3, 0}, {0x10000, 0x10000, 4}, {2, 2, 3}, {0x7FFFFFFF, 0x7FFFFFFF, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(kSched, League(c.teams, c.games, std::vector<uint32_t>(c.present, 1))), 0u)
        << c.teams << "x" << c.games;
    EXPECT_EQ(VkiWorldMbrGet(kSched), nullptr);
    VkeShellModeSet(SHELL_MODE_RUN);
  }
  // No games: a team count of any size takes no bytes of the file and no memory per team.
  for (int32_t teams : {3, 0x7FFFFFFF}) {
    EXPECT_NE(MemberBytesLoad(kSched, League(teams, 0, {})), 0u) << teams;
    EXPECT_EQ(VkeScheduleOpponentGet(kSched, 0, 0), -1);
    EXPECT_EQ(VkeScheduleGamePerTeamCntGet(kSched), 0);
    VkiWorldMbrUnload(kSched);
    ASSERT_EQ(VkiWorldMbrGet(kSched), nullptr);
  }
}

}  // namespace
