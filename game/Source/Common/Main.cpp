// The game's main function: boot, the frame loop, quit.
#include "Source/Common/Main.h"

#include <cstring>

#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"

KivMainRec_ kivMainRec;

namespace {

const MainFrameOps_ kFrameOps = {VkeClockModuleRefresh, VkeWorldRefresh, VkeEventRefresh};
const MainFrameOps_* gFrameOps = &kFrameOps;

bool MainRunningChk() {
  uint32_t mode = VkeShellModeGet();
  return mode == SHELL_MODE_RUN || mode == SHELL_MODE_SCREEN;
}

}  // namespace

void MainFrameOpsSet(const MainFrameOps_* ops) {
  gFrameOps = ops != nullptr ? ops : &kFrameOps;
}

void MainBoot() {
  VkeShellBoot();
  if (!MainRunningChk()) return;
  VkeWorldMbrLoad(1);  // the root member, whose scripts start the game
  MainBallTrailBoot();
}

// All game work happens inside the event refresh, fired by automatic events. The mode is read again
// after the system refresh, so a frame follows a mode that changed inside it.
void MainFrame() {
  VkeShellScreenClear(1, 1);
  VkeShellSysRefresh();
  if (VkeShellModeGet() == SHELL_MODE_RUN) {
    gFrameOps->clockRefresh();
    gFrameOps->worldRefresh();
    gFrameOps->eventRefresh();
  }
  VkeShellScreenRefresh();
}

void MainEntry() {
  std::memset(&kivMainRec, 0, sizeof kivMainRec);
  MainBoot();
  while (MainRunningChk()) MainFrame();
  VkeShellQuit();
}

// Once, after member 1 has loaded. A restart of the script engine registers only the shell's and
// the modules' globals again, not these: a game script that restarts the engine loses them.
void MainBallTrailBoot() {
  VkeScriptCallInReg(VkgKivMainBallTrailInit, "VkgKivMainBallTrailInit", "Ig");
  VkeScriptCallInReg(VkgKivMainBallTrailEvolve, "VkgKivMainBallTrailEvolve", "Iv");
  VkeScriptCallInReg(VkgKivMainBallTrailSync, "VkgKivMainBallTrailSync", "I");
}
