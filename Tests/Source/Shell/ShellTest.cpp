// The shell's lifecycle: boot and quit order, the frame loop's modes, the disc-error latch,
// restarts and the platform names.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Host/Host.h"
#include "Platform/Os/Os.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwMemory.h"
#include "Source/Common/Main.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/World.h"

namespace {

// ---- A recording module table ----

std::vector<std::string> gCalls;
int gShutdownAtBoot = 0;  // entry whose boot requests shutdown; 0 = none

template <int N>
void Boot() {
  gCalls.push_back("boot" + std::to_string(N));
  if (N == gShutdownAtBoot) VkeShellShutdown();
}
template <int N>
void Quit() {
  gCalls.push_back("quit" + std::to_string(N));
}
template <int N>
void Reg() {
  gCalls.push_back("reg" + std::to_string(N));
}

template <int... I>
std::vector<ShellModuleRec_> MakeTable(std::integer_sequence<int, I...>) {
  return {ShellModuleRec_{Boot<I + 1>, Quit<I + 1>, Reg<I + 1>}...};
}

const std::vector<ShellModuleRec_> kRecordingTable =
    MakeTable(std::make_integer_sequence<int, SHELL_MODULE_QTY>{});

int Count(const std::string& prefix) {
  int n = 0;
  for (const std::string& c : gCalls) n += c.rfind(prefix, 0) == 0;
  return n;
}

// ---- Counting frame refreshes ----

int gClock, gWorld, gEvent;
uint32_t gModeFromClock = 0;  // a mode the clock refresh switches to; 0 = leave it

void CountClock() {
  ++gClock;
  if (gModeFromClock != 0) VkeShellModeSet(gModeFromClock);
}
void CountWorld() {
  ++gWorld;
}
void CountEvent() {
  ++gEvent;
}
const MainFrameOps_ kCountingOps = {CountClock, CountWorld, CountEvent};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    gCalls.clear();
    gShutdownAtBoot = 0;
    gClock = gWorld = gEvent = 0;
    gModeFromClock = 0;
    WorldMbrLoadErrorCodeClear();
    ShellModuleTableSet(kRecordingTable.data());
    MainFrameOpsSet(&kCountingOps);
  }
  void TearDown() override {
    ShellModuleTableSet(nullptr);
    MainFrameOpsSet(nullptr);
  }
};

TEST_F(ShellTest, BootRunsEveryModuleThenRegistersInOrder) {
  ShellBoot();
  EXPECT_EQ(VkeShellModeGet(), SHELL_MODE_RUN);
  ASSERT_EQ(gCalls.size(), 2u * SHELL_MODULE_QTY);
  for (int i = 0; i < SHELL_MODULE_QTY; ++i) {
    EXPECT_EQ(gCalls[i], "boot" + std::to_string(i + 1));
    EXPECT_EQ(gCalls[SHELL_MODULE_QTY + i], "reg" + std::to_string(i + 1));
  }
}

TEST_F(ShellTest, ShutdownAtTenthBootStopsThereAndQuitStillRunsAll) {
  gShutdownAtBoot = 10;
  const RwMemoryFunctions before = *RwOsGetMemoryInterface();
  MainBoot();
  EXPECT_EQ(VkeShellModeGet(), SHELL_MODE_SHUTDOWN);
  EXPECT_EQ(Count("boot"), 10);
  EXPECT_EQ(Count("reg"), 0);
  // No renderer memory routing either.
  EXPECT_EQ(RwOsGetMemoryInterface()->rwmalloc, before.rwmalloc);
  EXPECT_EQ(RwOsGetMemoryInterface()->rwfree, before.rwfree);

  gCalls.clear();
  VkeShellPlatformIdSet(0);  // the teardown path
  VkeShellQuit();
  ASSERT_EQ(Count("quit"), SHELL_MODULE_QTY);
  for (int i = 0; i < SHELL_MODULE_QTY; ++i)
    EXPECT_EQ(gCalls[i], "quit" + std::to_string(SHELL_MODULE_QTY - i));
  EXPECT_FALSE(RtCharsetHostIsOpen());
}

TEST_F(ShellTest, CharsetFailureStopsBootBeforeAnyModule) {
  RtCharsetHostFailNextOpen();
  ShellBoot();
  EXPECT_EQ(VkeShellModeGet(), SHELL_MODE_SHUTDOWN);
  EXPECT_TRUE(gCalls.empty());
  ShellQuit();  // quits every module even so, and closing the charset is safe
  EXPECT_EQ(Count("quit"), SHELL_MODULE_QTY);
}

TEST_F(ShellTest, FrameModesDecideRefreshesAndWhetherTheLoopGoesOn) {
  struct Case {
    uint32_t mode;
    uint32_t modeFromClock;
    int refreshes;  // each of clock, world and event
    bool goesOn;
  } cases[] = {
      {1, 0, 1, true},
      {2, 0, 0, true},
      {3, 0, 0, false},
      {7, 0, 0, false},
      {0, 0, 0, false},
      // The mode is read once for the three refreshes: a change inside them shows next frame.
      {1, 3, 1, false},
      {1, 2, 1, true},
  };
  for (const Case& c : cases) {
    gClock = gWorld = gEvent = 0;
    gModeFromClock = c.modeFromClock;
    VkeShellModeSet(c.mode);
    MainFrame();
    EXPECT_EQ(gClock, c.refreshes) << c.mode;
    EXPECT_EQ(gWorld, c.refreshes) << c.mode;
    EXPECT_EQ(gEvent, c.refreshes) << c.mode;
    uint32_t after = VkeShellModeGet();
    EXPECT_EQ(after == SHELL_MODE_RUN || after == SHELL_MODE_SCREEN, c.goesOn) << c.mode;
  }
}

TEST_F(ShellTest, MainEntryRunsFramesUntilShutdownThenTearsDown) {
  // The event refresh stands in for the game's scripts: shut down after the fifth frame.
  static int frames;
  frames = 0;
  static const MainFrameOps_ ops = {CountClock, CountWorld, [] {
                                      if (++frames == 5) VkeShellShutdown();
                                    }};
  MainFrameOpsSet(&ops);
  VkeShellPlatformIdSet(0);
  // Member 1 is there already, so the boot's load only counts a reference.
  static const VkiWorldMbrIoRec_ io = {nullptr, [](VkeObjHdrRec_* hdr) { std::free(hdr); }};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_RTTI, &io);
  auto* root = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkeObjHdrRec_)));
  root->guidObj = 1;
  root->module = VKE_MODULE_ID_RTTI;
  VkiWorldMbrSet(root);
  MainEntry();
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(Count("boot"), SHELL_MODULE_QTY);
  EXPECT_EQ(Count("quit"), SHELL_MODULE_QTY);
}

struct ConsoleReset {};

// With a screen the console's quit presents until reset and frees nothing; a headless host presses
// reset as the loop begins, so it is carried out after the first present.
TEST_F(ShellTest, ConsoleQuitPresentsUntilResetAndFreesNothing) {
  HostOptionsGet().headless = true;
  ASSERT_EQ(ShellBootRw(), 1);
  ShellBoot();
  gCalls.clear();
  VkeShellPlatformIdSet(4);
  OSHostResetHookSet([](int32_t, uint32_t) { throw ConsoleReset{}; });
  HostFrameCountReset();
  EXPECT_THROW(VkeShellQuit(), ConsoleReset);
  EXPECT_EQ(HostFramesPresented(), 11);  // the card layer answers idle from its 11th question on
  EXPECT_TRUE(gCalls.empty());  // no module quit on the console path
  OSHostResetHookSet(nullptr);
  OSHostResetButtonSet(0);
  ShellScreenDestroy();
  ShellQuitRw();
}

TEST_F(ShellTest, DiscErrorLatchHaltsOnceAndResumesOnce) {
  const int32_t codes[] = {GCN_ERROR_NONE,      GCN_ERROR_DOOR_OPEN,  GCN_ERROR_DOOR_OPEN,
                           GCN_ERROR_DOOR_OPEN, GCN_ERROR_NONE,       GCN_ERROR_BAD_USER_DATA,
                           GCN_ERROR_FATAL,     GCN_ERROR_WRONG_DISK, GCN_ERROR_NONE};
  const int latched[] = {0, 1, 1, 1, 0, 0, 1, 1, 0};
  int halts = 0, resumes = 0, previous = 0;
  for (size_t i = 0; i < std::size(codes); ++i) {
    if (codes[i] == GCN_ERROR_NONE)
      WorldMbrLoadErrorCodeClear();
    else
      WorldMbrLoadErrorCodeSet(codes[i]);
    VkeShellSysRefresh();
    int now = VkeShellErrorDiscCheck();
    EXPECT_EQ(now, latched[i]) << "frame " << i;
    halts += !previous && now;
    resumes += previous && !now;
    previous = now;
  }
  EXPECT_EQ(halts, 2);
  EXPECT_EQ(resumes, 2);
}

TEST_F(ShellTest, TwoRestartsInOneFrameReRegisterOnceNextFrame) {
  ShellBoot();
  gCalls.clear();
  VkeShellScriptEngineRestart();
  VkeShellScriptEngineRestart();
  EXPECT_EQ(Count("reg"), 0);  // nothing happens until the next system refresh
  VkeShellSysRefresh();
  EXPECT_EQ(Count("reg"), SHELL_MODULE_QTY);
  VkeShellSysRefresh();
  EXPECT_EQ(Count("reg"), SHELL_MODULE_QTY);
}

TEST_F(ShellTest, PlatformIdsAndNames) {
  struct Case {
    uint32_t set;
    int32_t id;
    const char* name;
  } cases[] = {{4, 4, "gcn"}, {0, 0, "win"}, {3, 3, "ps2"},         {1, 3, "ps2"},
               {4, 4, "gcn"}, {1, 4, "gcn"}, {0xFFFFFFFF, 4, "gcn"}};
  for (const Case& c : cases) {
    VkeShellPlatformIdSet(c.set);
    EXPECT_EQ(VkeShellPlatformIdGet(), c.id) << c.set;
    EXPECT_STREQ(VkeShellPlatformNameGet(), c.name) << c.set;
  }
}

TEST_F(ShellTest, NamesAreTruncatedToTheirFields) {
  VkeShellPlatformExeNameSet(std::string(40, 'x').c_str());
  EXPECT_EQ(std::string(VkeShellPlatformExeNameGet()), std::string(31, 'x'));
  VkeShellPlatformExeNameSet(nullptr);
  EXPECT_STREQ(VkeShellPlatformExeNameGet(), "");
  shell.consoleActive = 0x5A5A;
  VkeShellShutdownScriptSet(std::string(300, 'q').c_str());
  EXPECT_EQ(std::string(shell.quitScript), std::string(255, 'q'));
  EXPECT_EQ(shell.consoleActive, 0x5A5A);  // the field after it is untouched
}

}  // namespace
