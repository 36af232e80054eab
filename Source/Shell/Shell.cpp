// The shell's lifecycle: clear, boot of the module table, (re)registration, system refresh, quit.
#include "Source/Shell/Shell.h"

#include <cstring>

#include "Source/Audio/Audio.h"
#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/File/File.h"
#include "Source/Input/Input.h"
#include "Source/Script/Script.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

ShellRec_ shell;

namespace {

constexpr int kWarmUpFrames = SHELL_WARM_UP_FRAMES;

// The warm-up fixes the clock's average frame time; it runs no world or event refresh.
void ShellWarmUp() {
  ShellSysRefresh();
  VkeClockModuleRefresh();
  VkiClockModuleTimestepProfile(kWarmUpFrames);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    VkeShellScreenClear(1, 1);
    VkeShellScreenRefresh();
    ShellSysRefresh();
    VkeClockModuleRefresh();
  }
}

// The start shared by the game's boot and the stand-alone driver: the renderer, then the modules.
// False when the renderer did not start (whatever of it started is stopped again).
bool ShellStart() {
  VkeShellLogFlagsSet(0);
  VkeShellMemReportByModuleSize();
  if (!ShellBootRw()) {
    ShellQuitRw();
    return false;
  }
  ShellBoot();
  return true;
}

void ShellModulesQuit() {
  const ShellModuleRec_* table = ShellModuleTableGet();
  for (int i = SHELL_MODULE_QTY - 1; i >= 0; --i) table[i].quit();
}

}  // namespace

// ===================== Boot

void VkeShellClear() {
  VkiShellMemFree(VkiShellMemMalloc(1));  // brings the engine heap into being
  std::memset(&shell, 0, sizeof shell);
}

void VkeShellBoot() {
  if (ShellStart() && shell.mode == SHELL_MODE_RUN) ShellWarmUp();
}

void ShellBoot() {
  shell.mode = SHELL_MODE_BOOT;
  shell.eventGuidScrnSizeChg = 0;
  if (!ShellSysCharsetOpen()) {
    VkeShellShutdown();
    return;
  }
  const ShellModuleRec_* table = ShellModuleTableGet();
  for (int i = 0; i < SHELL_MODULE_QTY; ++i) {
    table[i].boot();
    if (VkeShellShutdownCheck()) return;
  }
  ShellReRegister();
  VkiShellMemRwEnable();
  if (shell.mode == SHELL_MODE_BOOT) shell.mode = SHELL_MODE_RUN;
}

// A fresh script state with every registration; members stay loaded, but the old state's
// globals, member tables and functions are gone with it.
void ShellReRegister() {
  VkiScriptShellQuit();
  VkiScriptShellBoot();
  ShellRegister();
  const ShellModuleRec_* table = ShellModuleTableGet();
  for (int i = 0; i < SHELL_MODULE_QTY; ++i) table[i].reg();
  if (shell.guidRestartScript != 0) VkeWorldMbrLoad(shell.guidRestartScript);
}

// ===================== Per frame

void ShellDiscErrorLatchRefresh() {
  bool latched = (shell.errorFlag & SHELL_ERROR_FLAG_DISC) != 0;
  bool error = VkiWorldMbrLoadErrorDiscAnyCheck() != 0;
  if (!latched && error) {
    shell.errorFlag |= SHELL_ERROR_FLAG_DISC;
    VkiInputDevVibrationAllHalt();
    VkiAudioAllHalt();
  } else if (latched && !error) {
    shell.errorFlag &= ~SHELL_ERROR_FLAG_DISC;
    VkiInputDevVibrationAllResume();
    VkiAudioAllResume();
  }
}

void VkeShellSysRefresh() {
  ShellDiscErrorLatchRefresh();
  ShellSysRefresh();
  if (shell.scriptEngineRestart == 1) {
    ShellReRegister();
    shell.scriptEngineRestart = 0;
  }
}

// ===================== Quit

void VkeShellQuit() {
  if (shell.quitScript[0] != '\0') VkiScriptShellShutdownScriptCall(shell.quitScript);
  ShellQuit();
  ShellQuitRw();
}

void ShellQuit() {
  if (shell.platformId != 0 && ShellSysScreenCameraReadyChk()) {
    // The console's quit: keep presenting until the console is reset (the present carries the
    // reset out); nothing is freed.
    ShellSysQuitLoopBegin();
    for (;;) {
      VkeShellScreenClear(1, 1);
      VkeShellScreenRefresh();
      ShellSysRefresh();
    }
  }
  VkiWorldMbrDestroyAll();
  VkiScriptShellQuit();
  ShellModulesQuit();
  ShellSysCharsetClose();
  ShellScreenDestroy();
}

// ===================== Stand-alone driver

void ShellMain(const char* scriptFile) {
  if (!ShellStart()) return;
  if (shell.mode == SHELL_MODE_RUN) {
    if (scriptFile != nullptr && VkeFileIoExist(scriptFile)) {
      VkeScriptFileRun(scriptFile);
    } else {
      VkeWorldMbrLoad(1);
      VkeWorldMbrUnload(1);
    }
  }
  if (shell.mode == SHELL_MODE_RUN) ShellWarmUp();
  // Unlike the game's loop, clocks, world and events also advance in mode 2.
  while (shell.mode == SHELL_MODE_RUN || shell.mode == SHELL_MODE_SCREEN) {
    VkeShellScreenClear(1, 1);
    ShellSysRefresh();
    VkeClockModuleRefresh();
    VkiWorldRefresh();
    VkiEventRefresh();
    VkeShellScreenRefresh();
  }
  if (shell.quitScript[0] != '\0') VkiScriptShellShutdownScriptCall(shell.quitScript);
  ShellQuit();
  ShellQuitRw();
}

void VkeShellMain(const char* scriptFile) {
  ShellMain(scriptFile);
}
