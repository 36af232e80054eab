// The shell's interface: lifecycle, run mode, platform names, the frame loop's system refresh.
#pragma once

#include <cstdint>

// One entry of the module table: boot, quit and register of one engine module.
struct ShellModuleRec_ {
  void (*boot)();
  void (*quit)();
  void (*reg)();
};

constexpr int SHELL_MODULE_QTY = 52;

enum ShellMode_ : uint32_t {
  SHELL_MODE_BOOT = 0,
  SHELL_MODE_RUN = 1,
  SHELL_MODE_SCREEN = 2,
  SHELL_MODE_SHUTDOWN = 3,
};

void VkeShellClear();
void VkeShellBoot();
void ShellBoot();
void ShellReRegister();
void ShellRegister();
void VkeShellSysRefresh();
void VkeShellQuit();
void ShellQuit();
void ShellMain(const char* scriptFile);
void VkeShellMain(const char* scriptFile);

void VkeShellShutdown();
int32_t VkeShellShutdownCheck();
uint32_t VkeShellModeGet();
void VkeShellModeSet(uint32_t mode);
uint32_t ShellModeGet();
void ShellModeSet(uint32_t mode);
void VkeShellScriptEngineRestart();
void VkeShellScriptEngineRestartScriptSet(uint32_t guid);
void VkeShellShutdownScriptSet(const char* name);
void VkeShellPlatformIdSet(uint32_t id);
int32_t VkeShellPlatformIdGet();
const char* VkeShellPlatformNameGet();
void VkeShellPlatformExeNameSet(const char* name);
const char* VkeShellPlatformExeNameGet();
int32_t VkeShellErrorDiscCheck();
void VkeShellLogFlagsSet(uint32_t flags);
void VkeShellLogTextAdd(const char* text);

// The platform's per-frame refresh (nothing to do on this platform).
void ShellSysRefresh();

// Renderer start and stop, screen clear and present.
int32_t ShellBootRw();
void ShellQuitRw();
void VkeShellScreenClear(int32_t imageFlag, int32_t zFlag);
void VkeShellScreenRefresh();
void ShellScreenDestroy();

// ===================== Screen, error console, reset and sleep (used by other modules)

struct RwRaster;
// The screen camera's frame-buffer / depth raster; null without a screen camera.
RwRaster* VkiShellScreenRasterImageGet();
RwRaster* VkiShellScreenRasterZGet();
// The error console: 32 rows, text in columns 0 to 70. Rows outside 0-31, negative columns and
// null texts are ignored.
void VkiShellConsoleClear();
void VkiShellConsoleTextSet(int32_t row, int32_t column, const char* text);
// Test hook: observes each console clear (row -1) and text set before it acts, so other modules'
// tests can check what they write. Null removes it.
using ShellConsoleObserverFn = void (*)(int32_t row, int32_t column, const char* text);
ShellConsoleObserverFn ShellConsoleObserverSet(ShellConsoleObserverFn fn);
// A console restart, carried out after a later present once the card layer is idle (the
// controllers' reset combination calls it too); nothing while resets are disabled.
void ShellSysReset();
// Blocks the calling thread for at least the given time (the disc-stream service threads).
void VkiShellSysThreadSleep(uint32_t microseconds);
void ShellSysMsgLog(const char* text);

// The module table boot, register and quit walk; tests swap in a recording table (null restores).
const ShellModuleRec_* ShellModuleTableGet();
void ShellModuleTableSet(const ShellModuleRec_* table);
