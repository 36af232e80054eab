// The present and the console reset: requests from the button, the scripts and the controllers,
// gated on the memory card, the button, fatal disc errors and the hold.
#include "Platform/Host/Host.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Vi/Vi.h"
#include "Base/Log.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/World.h"

std::atomic<uint32_t> shellSysResetFlag{0};

namespace {

// A host run with a frame budget must end even when a script keeps resets disabled or a fatal disc
// error stands: this many presents past the budget, the host resets regardless.
constexpr int64_t kHostGraceFrames = 300;

int32_t CardIdleAlways() {
  return 1;
}
ShellSysCardIdleChkFn gCardIdleChk = CardIdleAlways;

void HostBudgetOverrunChk() {
  int64_t budget = HostOptionsGet().frames;
  if (budget < 0 || HostFramesPresented() < budget + kHostGraceFrames) return;
  VkLog(VK_LOG_ERROR, "shell: the reset was refused %lld frames after the frame budget; resetting\n",
        static_cast<long long>(kHostGraceFrames));
  ShellSysScreenshotWrite();
  OSResetSystem(OS_RESET_HOTRESET, 0, TRUE);
}

void PictureBlank() {
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
}

}  // namespace

void ShellSysCardIdleChkSet(ShellSysCardIdleChkFn fn) {
  gCardIdleChk = fn != nullptr ? fn : CardIdleAlways;
}

// On the console the quit path presents until someone presses reset. A headless host has nobody to
// press it, so it presses it as the loop begins.
void ShellSysQuitLoopBegin() {
  if (HostOptionsGet().headless) OSHostResetButtonSet(1);
}

void ShellSysScreenshotWrite() {
  const std::string& path = HostOptionsGet().screenshot;
  if (path.empty()) return;
  if (!RwHostLastFramePngWrite(path.c_str())) VkLog(VK_LOG_ERROR, "shell: cannot write %s\n", path.c_str());
}

// The card layer is asked at every present, pending request or not, so its count of idle
// presents runs on while nothing is pending.
void ShellSysRasterShow(RwRaster* raster) {
  RwRasterShowRaster(raster, nullptr, rwRASTERFLIPWAITVSYNC);
  HostFramePresented();
  bool cardIdle = gCardIdleChk() != 0;
  bool pending = (shellSysResetFlag.load() & SHELL_SYS_RESET_PENDING) != 0;
  if (pending && cardIdle && !OSGetResetButtonState()) ShellSysResetActivate();
  HostBudgetOverrunChk();
}

void ShellSysResetActivate() {
  uint32_t flags = shellSysResetFlag.load();
  if (VkiWorldMbrLoadErrorDiscFatalCheck() || (flags & SHELL_SYS_RESET_HELD)) return;
  ShellSysScreenshotWrite();
  PictureBlank();
  if (flags & SHELL_SYS_RESET_MENU) {
    OSResetSystem(OS_RESET_HOTRESET, 0, TRUE);
  } else if (flags & SHELL_SYS_RESET_RESTART) {
    OSResetSystem(OS_RESET_RESTART, 0, FALSE);
  }
  shellSysResetFlag.store(0);
}

// Interrupt context: only bits are set.
void ShellSysResetCallback() {
  if (shellSysResetFlag.load() & SHELL_SYS_RESET_DISABLED) shellSysResetFlag.fetch_or(SHELL_SYS_RESET_HELD);
  if (OSGetResetButtonState()) shellSysResetFlag.fetch_or(SHELL_SYS_RESET_RESTART);
}

// Left to the present, like the button's request: a reset carried out at once could cut a card
// write short.
void ShellSysReset() {
  if (shellSysResetFlag.load() & SHELL_SYS_RESET_DISABLED) return;
  shellSysResetFlag.fetch_or(SHELL_SYS_RESET_RESTART);
}

void ShellSysIplReset() {
  shellSysResetFlag.fetch_or(SHELL_SYS_RESET_MENU);
}

void ShellSysResetDisable() {
  shellSysResetFlag.fetch_or(SHELL_SYS_RESET_DISABLED);
}

// Pending requests stay, for a later present to carry out.
void ShellSysResetEnable() {
  shellSysResetFlag.fetch_and(SHELL_SYS_RESET_PENDING);
}

void ShellSysResetHold() {
  shellSysResetFlag.fetch_or(SHELL_SYS_RESET_HELD);
}

int32_t ShellSysRestartedChk() {
  return (OSGetResetCode() & OS_RESETCODE_RESTART) != 0 ? 1 : 0;
}
