// Disc errors: the error callback's screens and script, the code's countdown, status checks.
#include "Tests/Source/World/WorldLoadFixture.h"

#include "Platform/Host/Host.h"
#include "Source/Shell/ShellScreen.h"

namespace {

using WorldLoadError = WorldLoadFixture;

// The capital in "Could" belongs to the wait screen. The bad-disc screen has a lower-case first
// line of its own and shares just the other two, so entry 0 can't serve both.
const char* const kCouldNot[] = {"                The Game Disc Could not be read. Please read the",
                                 "                      Nintendo GameCube Instruction Booklet",
                                 "                             for more information."};

// Builds the log one screen should leave: a console clear, then an entry per row with the row in
// hex. Screen({}) is still one entry, "cls:0", which is not the same as the empty log expected
// when nothing is drawn.
std::vector<std::string> Screen(std::vector<std::pair<int, const char*>> rows) {
  std::vector<std::string> out = {"cls:0"};
  for (auto& [row, text] : rows) out.push_back(WorldLogHex("text", row) + "=" + text);
  return out;
}

TEST_F(WorldLoadError, CallbackShowsTheMessageOfEachCode) {
  Boot();
  struct Case {
    GcnDVDError code;
    std::vector<std::string> log;
  } cases[] = {
      {GCN_ERROR_DOOR_OPEN, Screen({{14, "                The Disc Cover is open. If you want to continue"},
                                    {15, "                     the game, please close the Disc Cover."}})},
      {GCN_ERROR_NO_DISK, Screen({{15, "                Please insert the Gravelpitch Game Disc."}})},
      {GCN_ERROR_WRONG_DISK, Screen({{15, "                Please insert the Gravelpitch Game Disc."}})},
      {GCN_ERROR_BAD_DISK, Screen({{14, "                The Game Disc could not be read. Please read the"},
                                   {15, kCouldNot[1]},
                                   {16, kCouldNot[2]}})},
      {GCN_ERROR_FATAL, Screen({{14, "                An error has occurred. Turn the power off and"},
                                {15, "                 refer to the Nintendo GameCube Instruction"},
                                {16, "                        Booklet for further instructions."}})},
      {GCN_ERROR_WAIT, Screen({{14, kCouldNot[0]}, {15, kCouldNot[1]}, {16, kCouldNot[2]}})},
      {GCN_ERROR_BAD_USER_DATA, {}},
  };
  // The whole log is compared, so an extra clear or a text row left from another code would fail
  // too. The last case draws nothing, yet its code is recorded and the callback still returns 1.
  for (const Case& c : cases) {
    gWorldLog.clear();
    EXPECT_EQ(WorldMbrLoadErrorCallback(c.code), 1);
    EXPECT_EQ(gWorldLog, c.log) << c.code;
    EXPECT_EQ(worldObj.loadErrorCbCode, c.code);
  }
}

// The boot waits while the disc is not ready, presenting the status's screen at every poll; a
// status that holds for two presents ends the wait by itself, leaving the console clear and the
// code a load's status check records.
TEST_F(WorldLoadError, BootWaitShowsTheScreenOfEachStatusUntilTheDiscIsReady) {
  HostOptionsGet().headless = true;
  ASSERT_EQ(ShellBootRw(), 1);  // the wait's presents need the screen
  std::vector<std::string> coverOpen =
      Screen({{14, "                The Disc Cover is open. If you want to continue"},
              {15, "                     the game, please close the Disc Cover."}});
  std::vector<std::string> insert =
      Screen({{15, "                Please insert the Gravelpitch Game Disc."}});
  std::vector<std::string> fatal =
      Screen({{14, "                An error has occurred. Turn the power off and"},
              {15, "                 refer to the Nintendo GameCube Instruction"},
              {16, "                        Booklet for further instructions."}});
  // The code column is not simply the error whose screen is shown: status 6 draws the wait text
  // but leaves GCN_ERROR_NONE, as does status 1.
  struct Case {
    int32_t status;
    std::vector<std::string> screen;  // one poll's
    int32_t code;
  } cases[] = {
      {1, Screen({}), GCN_ERROR_NONE},
      {3, coverOpen, GCN_ERROR_DOOR_OPEN},
      {4, insert, GCN_ERROR_NO_DISK},
      {5, insert, GCN_ERROR_WRONG_DISK},
      {6, Screen({{14, kCouldNot[0]}, {15, kCouldNot[1]}, {16, kCouldNot[2]}}), GCN_ERROR_NONE},
      {7, fatal, GCN_ERROR_FATAL},
  };
  std::string control = dir_ + "/faults.txt";
  for (const Case& c : cases) {
    // For example "status 3 2" holds status 3 for two presents. The temporary stream closes at the
    // end of this statement, so the file is complete before the next line names it.
    std::ofstream(control) << "status " << c.status << " 2\n";
    RtFsHostControlFileSet(control.c_str());
    gWorldLog.clear();
    // The present counter runs on across the cases, so the wait is measured as a difference.
    int64_t presents = HostFramesPresented();
    Boot();
    EXPECT_EQ(HostFramesPresented() - presents, 2) << c.status;
    // Each present clears a console that had text, as it shows for one frame; ready clears it.
    std::vector<std::string> poll = c.screen;
    if (poll.size() > 1) poll.push_back("cls:0");
    std::vector<std::string> expected = poll;
    // With status 3 a poll is a clear, two rows and a clear, so two polls and the final clear give
    // nine entries. With status 1 a poll is one clear with no text to wipe, which gives three.
    expected.insert(expected.end(), poll.begin(), poll.end());
    expected.push_back("cls:0");
    EXPECT_EQ(gWorldLog, expected) << c.status;
    EXPECT_EQ(worldObj.loadErrorCbCode, c.code) << c.status;
    // The module is shut down so that the next case's Boot goes through the wait from the start.
    VkiWorldModuleQuit();
  }
  // The control file lies in the temporary folder, which TearDown deletes, so it is dropped here
  // first.
  RtFsHostControlFileSet(nullptr);
  ShellScreenDestroy();
  ShellQuitRw();
}

TEST_F(WorldLoadError, ErrorScriptTakesTheCodeInsteadOfTheScreen) {
  Boot();
  ScriptEntrySet(0xE5, [](lua_State* L) {
    gWorldLog.push_back(WorldLogHex("errscript", static_cast<uint32_t>(lua_tonumber(L, 1))));
    return 0;
  });
  VkeWorldMbrLoadErrorCallbackScriptSet(0xE5);
  WorldMbrLoadErrorCallback(GCN_ERROR_NO_DISK);
  // The script's entry is the entire log: no "cls" comes with it, so the built-in screen was not
  // drawn as well.
  EXPECT_EQ(gWorldLog, Log({{"errscript", GCN_ERROR_NO_DISK}}));
}

TEST_F(WorldLoadError, CodeClearsTwoRefreshesAfterTheLastCallback) {
  Boot();
  WorldMbrLoadErrorCallback(GCN_ERROR_WAIT);
  VkiWorldRefresh();
  // This second callback starts the countdown again. Without the restart, the refresh below would
  // be the second since the first callback and the check after it would already read 0.
  WorldMbrLoadErrorCallback(GCN_ERROR_WAIT);
  VkiWorldRefresh();
  EXPECT_EQ(VkiWorldMbrLoadErrorDiscAnyCheck(), 1);
  VkiWorldRefresh();
  EXPECT_EQ(VkiWorldMbrLoadErrorDiscAnyCheck(), 0);
  // The callback records this code as well, but the check for any disc error does not count it as
  // one.
  WorldMbrLoadErrorCallback(GCN_ERROR_BAD_USER_DATA);
  EXPECT_EQ(VkiWorldMbrLoadErrorDiscAnyCheck(), 0);
}

// The status read at the start of a load sets a code; fatal has no countdown and stays.
TEST_F(WorldLoadError, LoadStatusCheckRecordsTheDiscState) {
  Boot();
  // The file has no records, so loading it registers nothing and no pass finds 0x10 already
  // loaded.
  Write(0x10, MbrFile(kFakeModule));
  struct Case {
    int32_t status;
    int32_t code;
    bool clears;
  } cases[] = {{3, GCN_ERROR_DOOR_OPEN, true},
               {4, GCN_ERROR_NO_DISK, true},
               {5, GCN_ERROR_WRONG_DISK, true},
               {7, GCN_ERROR_FATAL, false},
               {6, GCN_ERROR_NONE, true}};
  for (const Case& c : cases) {
    // The fatal code outlives the refreshes, so without this the pass for status 6 would start
    // with it and could not show that it records nothing.
    WorldMbrLoadErrorCodeClear();
    RtFsHostStatusSet(c.status);
    VkeWorldMbrLoad(0x10);
    EXPECT_EQ(worldObj.loadErrorCbCode, c.code) << c.status;
    // Three refreshes are one more than the countdown needs, so a code still present afterwards
    // has no countdown.
    for (int i = 0; i < 3; ++i) VkiWorldRefresh();
    EXPECT_EQ(worldObj.loadErrorCbCode, c.clears ? GCN_ERROR_NONE : c.code) << c.status;
  }
  // The last pass cleared the fatal code before its load, and none of the five disc states made a
  // load request shutdown.
  EXPECT_EQ(VkiWorldMbrLoadErrorDiscFatalCheck(), 0);
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

TEST_F(WorldLoadError, StatusChecksReadTheDiscNow) {
  using Check = int32_t (*)();
  // The order matters: entry i must be the check for status i + 3, which the loop below relies on.
  const Check checks[] = {VkeWorldMbrLoadErrorDiscTrayOpenCheck, VkeWorldMbrLoadErrorDiscNoneCheck,
                          VkeWorldMbrLoadErrorDiscWrongCheck, VkeWorldMbrLoadErrorDiscRetryCheck,
                          VkeWorldMbrLoadErrorFatalCheck};
  for (Check check : checks) EXPECT_EQ(check(), 0);  // no file system yet
  Boot();
  for (int32_t status = 3; status <= 7; ++status) {
    RtFsHostStatusSet(status);
    // Status 5, for example, must answer 1 at i = 2 and 0 at the other four. No callback or load
    // runs between the changes, so the answers follow the status itself and not a recorded code.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(checks[i](), i == status - 3 ? 1 : 0) << status;
  }
}

TEST_F(WorldLoadError, ReadTestMeetsTheErrorAtTheNextRefresh) {
  WriteRaw("GCN/0ABC.MED", {1, 2, 3});
  Boot();
  VkiWorldReadAccessibleChk("GCN/0ABC.MED");
  // The error is set after the request for the read test and is still met, which shows that the
  // read waits for the refresh.
  RtFsHostReadErrorSet(GCN_ERROR_BAD_DISK, 1);
  VkiWorldRefresh();
  EXPECT_EQ(worldObj.loadErrorCbCode, GCN_ERROR_BAD_DISK);
  // The name is emptied once the test has run, even though the read failed.
  EXPECT_EQ(worldObj.readTestPathname[0], '\0');
  // A name of 40 characters is cut to its first 31 and stays terminated.
  VkiWorldReadAccessibleChk("0123456789012345678901234567890123456789");
  EXPECT_EQ(std::strlen(worldObj.readTestPathname), 31u);
}

}  // namespace
