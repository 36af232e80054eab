// The shell's script-facing lifecycle operations and its own registrations.
#include <cstring>

#include "Base/Log.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellMem.h"

namespace {

// Copy at most size - 1 characters and terminate; a null source gives the empty string.
void CopyBounded(char* dst, size_t size, const char* src) {
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < size && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
}

// ---- Lifecycle globals as scripts reach them ----
// A script runs inside the script state these operations would close or rebuild, so from a script
// they must not tear it down under the caller.

void ShellBootFromScript() {
  VkLog(VK_LOG_ERROR, "VkgShellBoot: the shell is running; ignored\n");
}

void ShellMainFromScript(const char*) {
  VkLog(VK_LOG_ERROR, "VkgShellMain: the shell is running; ignored\n");
}

// The frame loop's own quit then runs once the current frame ends.
void ShellQuitFromScript() {
  VkeShellShutdown();
}

// A pending restart stays pending for the frame loop's own system refresh.
void ShellSysRefreshFromScript() {
  ShellDiscErrorLatchRefresh();
  ShellSysRefresh();
}

}  // namespace

void VkeShellShutdown() {
  shell.mode = SHELL_MODE_SHUTDOWN;
}
int32_t VkeShellShutdownCheck() {
  return shell.mode == SHELL_MODE_SHUTDOWN ? 1 : 0;
}
uint32_t VkeShellModeGet() {
  return shell.mode;
}
void VkeShellModeSet(uint32_t mode) {
  shell.mode = mode;
}
uint32_t ShellModeGet() {
  return shell.mode;
}
void ShellModeSet(uint32_t mode) {
  shell.mode = mode;
}

void VkeShellScriptEngineRestart() {
  shell.scriptEngineRestart = 1;
}
void VkeShellScriptEngineRestartScriptSet(uint32_t guid) {
  shell.guidRestartScript = guid;
}
void VkeShellShutdownScriptSet(const char* name) {
  CopyBounded(shell.quitScript, sizeof shell.quitScript, name);
}

void VkeShellPlatformIdSet(uint32_t id) {
  const char* name = nullptr;
  switch (id) {
    case 0:
      name = "win";
      break;
    case 3:
      name = "ps2";
      break;
    case 4:
      name = "gcn";
      break;
    default:
      return;  // other ids change neither the id nor the name
  }
  shell.platformId = static_cast<int32_t>(id);
  CopyBounded(shell.platformName, sizeof shell.platformName, name);
}

int32_t VkeShellPlatformIdGet() {
  return shell.platformId;
}
const char* VkeShellPlatformNameGet() {
  return shell.platformName;
}

void VkeShellPlatformExeNameSet(const char* name) {
  CopyBounded(shell.platformExeName, sizeof shell.platformExeName, name);
}

const char* VkeShellPlatformExeNameGet() {
  return shell.platformExeName;
}
int32_t VkeShellErrorDiscCheck() {
  return (shell.errorFlag & SHELL_ERROR_FLAG_DISC) ? 1 : 0;
}
void VkeShellLogFlagsSet(uint32_t flags) {
  shell.logFlags = flags;
}
void VkeShellLogTextAdd(const char*) {}

void ShellRegister() {
  VkiScriptCallInReg(ShellBootFromScript, "VkgShellBoot", "");
  VkiScriptCallInReg(VkeShellClear, "VkgShellClear", "");
  VkiScriptCallInReg(ShellQuitFromScript, "VkgShellQuit", "");
  VkiScriptCallInReg(ShellMainFromScript, "VkgShellMain", "s");
  VkiScriptCallInReg(VkeShellModeGet, "VkgShellModeGet", ">i");
  VkiScriptCallInReg(VkeShellModeSet, "VkgShellModeSet", "i");
  VkiScriptCallInReg(VkeShellShutdown, "VkgShellShutdown", "");
  VkiScriptCallInReg(VkeShellShutdownCheck, "VkgShellShutdownCheck", ">?");
  VkiScriptCallInReg(VkeShellShutdownScriptSet, "VkgShellShutdownScriptSet", "s");
  VkiScriptCallInReg(VkeShellScriptEngineRestart, "VkgShellScriptEngineRestart", "");
  VkiScriptCallInReg(VkeShellScriptEngineRestartScriptSet, "VkgShellScriptEngineRestartScriptSet", "g");
  VkiScriptCallInReg(ShellSysRefreshFromScript, "VkgShellSysRefresh", "");
  VkiScriptCallInReg(VkeShellErrorDiscCheck, "VkgShellErrorDiscCheck", ">?");
  VkiScriptCallInReg(VkeShellPlatformIdGet, "VkgShellPlatformIdGet", ">i");
  VkiScriptCallInReg(VkeShellPlatformIdSet, "VkgShellPlatformIdSet", "i");
  VkiScriptCallInReg(VkeShellPlatformNameGet, "VkgShellPlatformNameGet", ">s");
  VkiScriptCallInReg(VkeShellPlatformExeNameGet, "VkgShellPlatformExeNameGet", ">s");
  VkiScriptCallInReg(VkeShellPlatformExeNameSet, "VkgShellPlatformExeNameSet", "s");
  VkiScriptCallInReg(VkeShellLogFlagsSet, "VkgShellLogFlagsSet", "I");
  VkiScriptCallInReg(VkeShellLogTextAdd, "VkgShellLogTextAdd", "s");
  ShellMemRegister();
  ShellScreenRegister();
}
