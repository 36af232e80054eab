// The shell's console layer: renderer start and stop, screen clear and present, reset handling.
#include "Platform/Host/Host.h"
#include "Platform/Os/Os.h"
#include "Platform/Vi/Vi.h"
#include "Source/Shell/ShellLocal.h"

namespace {
constexpr uint32_t kModeRwInit = 0x1, kModeRwOpen = 0x2, kModeRwStart = 0x4;
}

void ShellSysRefresh() {}

int32_t ShellBootRw() {
  if (shell.width == 0 || shell.height == 0) {
    shell.width = 640;
    shell.height = 480;
  }
  if (shell.depth == 0) shell.depth = 32;
  shell.bgColor.alpha = 255;
  shell.modeRw |= kModeRwInit | kModeRwOpen | kModeRwStart;
  return 1;
}

void ShellQuitRw() {
  shell.modeRw &= ~(kModeRwInit | kModeRwOpen | kModeRwStart);
}

void VkeShellScreenClear(int32_t, int32_t) {}

// A pressed host reset (window closed, reset key, signal, headless frame budget) is carried out
// after the present, with the picture blanked first.
void VkeShellScreenRefresh() {
  HostFramePresented();
  if (OSGetResetButtonState()) {
    VISetBlack(1);
    VIFlush();
    VIWaitForRetrace();
    OSResetSystem(OS_RESET_RESTART, 0, 0);
  }
}

void ShellScreenDestroy() {}

bool ShellSysScreenCameraReadyChk() {
  return shell.rwCameraPtr != nullptr;
}
