// The present and the console reset: requests from the button, the scripts and the controllers,
// gated on the memory card, the button, fatal disc errors and the hold.
#include "Platform/Host/Host.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Vi/Vi.h"
#include "Base/Log.h"
#include "Source/Card/Card.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/World.h"

std::atomic<uint32_t> shellSysResetFlag{0};

namespace {

// A host run must end even when a script keeps resets disabled or held: this many presents past
// the frame budget, or past a signal, the host resets regardless. A fatal disc error refuses every
// reset, as the console asks for the power to be turned off: the budget, a signal or a headless
// quit then end the run at once, as a failure.
constexpr int64_t kHostGraceFrames = 300;
constexpr int64_t kSignalGraceFrames = 30;

int64_t gQuitLoopFrame = -1;  // the present count when a headless quit loop began

ShellSysCardIdleChkFn gCardIdleChk = VkiCardStatusIdleChk;

void PictureBlank() {
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
}

// Said once, as the run ends: a budget that ran out before the game began shows only black
// warm-up frames, which would otherwise go unexplained.
void ShellSysHostEndNotes() {
  if (!HostFrameBudgetSpentChk() || VkiWorldMbrGet(1) != nullptr || HostExitStatusGet() != HOST_EXIT_OK)
    return;
  VkLog(VK_LOG_ERROR,
        "game: the frame budget (--frames %lld) ran out before member 1 was loaded; the first %d presented "
        "frames are the start-up's warm-up\n",
        static_cast<long long>(HostOptionsGet().frames), SHELL_WARM_UP_FRAMES);
}

bool HostEndDue(int64_t since, int64_t grace, bool fatal) {
  return since >= 0 && HostFramesPresented() >= since && (fatal || HostFramesPresented() - since >= grace);
}

void HostEndChk() {
  bool fatal = VkiWorldMbrLoadErrorDiscFatalCheck() != 0;
  int64_t budget = HostOptionsGet().frames;
  bool due = HostEndDue(budget, kHostGraceFrames, fatal) ||
             HostEndDue(HostSignalFrameGet(), kSignalGraceFrames, fatal) || (fatal && gQuitLoopFrame >= 0);
  if (!due) return;
  if (fatal) {
    VkLog(VK_LOG_ERROR, "shell: a fatal disc error stands, so the reset is refused; ending the run\n");
    HostRunFailedSet();
  } else {
    VkLog(VK_LOG_ERROR, "shell: the reset was refused for too long; resetting\n");
  }
  ShellSysScreenshotWrite();
  ShellSysHostEndNotes();
  OSResetSystem(OS_RESET_HOTRESET, 0, TRUE);
}

}  // namespace

void ShellSysCardIdleChkSet(ShellSysCardIdleChkFn fn) {
  gCardIdleChk = fn != nullptr ? fn : VkiCardStatusIdleChk;
}

// On the console the quit path presents until someone presses reset. A headless host has nobody to
// press it, so it presses it as the loop begins.
void ShellSysQuitLoopBegin() {
  if (!HostOptionsGet().headless) return;
  gQuitLoopFrame = HostFramesPresented();
  OSHostResetButtonSet(1);
}

void ShellSysScreenshotWrite() {
  const std::string& path = HostOptionsGet().screenshot;
  if (path.empty()) return;
  if (RwHostLastFramePngWrite(path.c_str())) return;
  VkLog(VK_LOG_ERROR, "shell: the screenshot %s could not be written\n", path.c_str());
  HostRunFailedSet();
}

// The card layer is asked at every present, pending request or not, so its count of idle
// presents runs on while nothing is pending.
void ShellSysRasterShow(RwRaster* raster) {
  RwRasterShowRaster(raster, nullptr, rwRASTERFLIPWAITVSYNC);
  HostFramePresented();
  bool cardIdle = gCardIdleChk() != 0;
  bool pending = (shellSysResetFlag.load() & SHELL_SYS_RESET_PENDING) != 0;
  if (pending && cardIdle && !OSGetResetButtonState()) ShellSysResetActivate();
  HostEndChk();
}

void ShellSysResetActivate() {
  uint32_t flags = shellSysResetFlag.load();
  if (VkiWorldMbrLoadErrorDiscFatalCheck() || (flags & SHELL_SYS_RESET_HELD)) return;
  ShellSysScreenshotWrite();
  ShellSysHostEndNotes();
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
