// The shell's console layer: renderer start and stop, the video mode, runtime set-up, thread sleep,
// the debug character set.
#include "Base/Log.h"
#include "Platform/Host/Host.h"
#include "Platform/Os/OsAlarm.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/World/World.h"

namespace {

constexpr RwUInt32 kRwInitFlags = 1;
constexpr RwUInt32 kRwResArena = 0x40000;

using AttachFn = RwBool (*)();
constexpr AttachFn kPluginAttach[] = {
    RpWorldPluginAttach,     RtAnimInitialize,       RpSkinPluginAttach,  RpSplinePluginAttach,
    RpMatFXPluginAttach,     RpPTankPluginAttach,    RpHAnimPluginAttach, RpTeamPluginAttach,
    RpLODAtomicPluginAttach, RpUserDataPluginAttach,
};

bool PluginsAttach() {
  for (AttachFn attach : kPluginAttach) {
    if (!attach()) return false;
  }
  return true;
}

// Integer division truncates, as the progress layout wants.
void ProgressRectsSet(int32_t w, int32_t h) {
  shell.progBgRect = {0, 0, w, h};
  shell.progBarBgRect = {w / 4, (h / 4) * 3, w - w / 2, 16};
  shell.progBarRect = {w / 4 + 2, (h / 4) * 3 + 2, w - w / 2 - 4, 12};
}

// The script can set the display id (VkgShellRwDisplayIdSet); a script pointer must never reach
// the renderer, so the stand-in is opened with none.
bool EngineOpen() {
  RwEngineOpenParams params = shell.rwEngineOpenParams;
  params.displayID = nullptr;
  return RwEngineOpen(&params) != FALSE;
}

// Steps 2 to 11 of the start; modeRw gains each bit as its step succeeds.
int32_t BootRwSteps() {
  shell.modeRw = 0;
  if (!RwEngineInit(nullptr, kRwInitFlags, kRwResArena)) return 0;
  shell.modeRw |= SHELL_MODE_RW_INIT;
  if (!PluginsAttach()) return 0;
  ShellSysRuntimeBoot();
  if (!EngineOpen()) return 0;
  shell.modeRw |= SHELL_MODE_RW_OPEN;
  if (shell.width == 0 || shell.height == 0) {
    shell.width = 640;
    shell.height = 480;
  }
  shell.rwCameraPtr = nullptr;
  shell.bgColor.alpha = 255;
  if (!ShellSysVideoModeSet()) return 0;
  ProgressRectsSet(shell.width, shell.height);
  if (!RwEngineStart()) return 0;
  shell.modeRw |= SHELL_MODE_RW_START;
  return ShellScreenCreate();
}

bool VideoModeWanted(const RwVideoMode& m) {
  return m.width == 640 && m.height == 480 && m.depth == 32 && m.flags == rwVIDEOMODEEXCLUSIVE;
}

// The first 640 x 480 x 32 exclusive mode; -1 when the renderer has none.
RwInt32 VideoModeFind() {
  RwInt32 count = RwEngineGetNumVideoModes();
  for (RwInt32 i = 0; i < count; ++i) {
    RwVideoMode m;
    if (RwEngineGetVideoModeInfo(&m, i) != nullptr && VideoModeWanted(m)) return i;
  }
  return -1;
}

// ---- Thread sleep ----

struct ShellSysThreadAlarm_ {
  OSAlarm alarm;  // first, so the handler's alarm pointer is the record's
  OSThread* sleepThreadPtr;
};

// Alarm context. The sleeper may not have suspended itself yet; then try again a microsecond on.
void ShellSysThreadWakeAlarm(OSAlarm* alarm, OSContext*) {
  auto* sleep = reinterpret_cast<ShellSysThreadAlarm_*>(alarm);
  if (OSIsThreadSuspended(sleep->sleepThreadPtr)) {
    OSResumeThread(sleep->sleepThreadPtr);  // the record may be gone from here on
  } else {
    OSSetAlarm(alarm, ShellSysSleepTicks(1), ShellSysThreadWakeAlarm);
  }
}

}  // namespace

void ShellSysRefresh() {}

void ShellSysMsgLog(const char*) {}

// The renderer's allocations during the start are owned by module 59.
int32_t ShellBootRw() {
  uint32_t module = VkiWorldMbrCurModuleGet();
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_RW);
  int32_t ok = BootRwSteps();
  VkiWorldMbrCurModuleSet(module);
  if (!ok) {
    VkLog(VK_LOG_ERROR, "shell: the renderer could not start\n");
    HostRunFailedSet();
  }
  return ok;
}

void ShellQuitRw() {
  if (shell.modeRw & SHELL_MODE_RW_START) {
    ShellSysScreenshotWrite();
    RwEngineStop();
    shell.modeRw &= ~SHELL_MODE_RW_START;
  }
  if (shell.modeRw & SHELL_MODE_RW_OPEN) {
    RwEngineClose();
    shell.modeRw &= ~SHELL_MODE_RW_OPEN;
  }
  if (shell.modeRw & SHELL_MODE_RW_INIT) {
    RwEngineTerm();
    shell.modeRw &= ~SHELL_MODE_RW_INIT;
  }
}

int32_t ShellSysVideoModeSet() {
  RwInt32 wanted = VideoModeFind();
  if (wanted >= 0 && !RwEngineSetVideoMode(wanted)) {
    VkeShellShutdown();
    return 0;
  }
  RwInt32 current = RwEngineGetCurrentVideoMode();
  if (current < 0 || RwEngineGetVideoModeInfo(&shell.vidModeInfo, current) == nullptr) {
    VkeShellShutdown();
    return 0;
  }
  shell.fullscreen = 1;
  shell.width = shell.vidModeInfo.width;
  shell.height = shell.vidModeInfo.height;
  shell.depth = shell.vidModeInfo.depth;
  shell.hz = shell.vidModeInfo.refRate;
  shell.format = shell.vidModeInfo.format;
  return 1;
}

void ShellSysRuntimeBoot() {
  RwGameCubeSetMinRetraceCount(2);
  OSSetResetCallback(ShellSysResetCallback);
}

int64_t ShellSysSleepTicks(uint32_t microseconds) {
  return OS_TIMER_CLOCK / 125000 * int64_t{microseconds} / 8;
}

void VkiShellSysThreadSleep(uint32_t microseconds) {
  if (OSHostSleepAdvance(ShellSysSleepTicks(microseconds))) return;
  ShellSysThreadAlarm_ sleep{};
  sleep.sleepThreadPtr = OSGetCurrentThread();
  OSCreateAlarm(&sleep.alarm);
  OSSetAlarm(&sleep.alarm, ShellSysSleepTicks(microseconds), ShellSysThreadWakeAlarm);
  OSSuspendThread(sleep.sleepThreadPtr);
}

bool ShellSysCharsetOpen() {
  return RtCharsetOpen() != 0;
}

void ShellSysCharsetClose() {
  RtCharsetClose();
}
