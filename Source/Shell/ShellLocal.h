// The shell record, shared by the shell's own files.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Shell/Shell.h"

constexpr int SHELL_ERROR_ROWS = 32;
constexpr int SHELL_ERROR_COLS = 80;
constexpr uint32_t SHELL_ERROR_FLAG_DISC = 0x1;  // the disc-error latch
constexpr int SHELL_WARM_UP_FRAMES = 180;        // presents of the boot's warm-up

struct ShellRec_ {
  RwEngineOpenParams rwEngineOpenParams;
  int32_t (*videoModeSetCb)();  // declared; nothing reads or writes it
  int32_t width, height, depth;
  int32_t fullscreen;
  int32_t fullscreenModeId, windowedModeId;
  int32_t hz, format;
  RwVideoMode vidModeInfo;
  RwCamera* rwCameraPtr;  // the screen camera
  uint32_t guidState;
  RwRGBA bgColor;
  uint32_t progGuidState;
  int32_t progEnabled;
  uint32_t progMapBgGuid, progMapBarBgGuid, progMapBarGuid;
  float progAmt;
  RwRect progBgRect, progBarBgRect, progBarRect;
  uint32_t fadeGuidState;
  RwRGBA fadeColor;
  int32_t fadeMode;
  float fadeDur;            // seconds
  VkiClockTsRec fadeStart;  // real time
  uint32_t fadeInDoneEvent, fadeOutDoneEvent;
  float fadeVal;  // 0 to 255
  uint32_t eventGuidScrnSizeChg;
  int32_t platformId;
  char platformName[4];
  char platformExeName[32];
  uint32_t mode;
  uint32_t modeRw;  // renderer start flags
  uint32_t logFlags;
  char error[SHELL_ERROR_ROWS][SHELL_ERROR_COLS];
  int32_t curRow;
  RtCharset* rwCharsetPtr;
  RtCharsetDesc rwCharsetDesc;
  int32_t scriptEngineRestart;
  uint32_t guidRestartScript;
  char quitScript[256];
  int32_t consoleActive;
  uint32_t errorFlag;
};

extern ShellRec_ shell;

// ===================== Screen

// modeRw: how far the renderer start got, so that stopping undoes exactly that.
constexpr uint32_t SHELL_MODE_RW_INIT = 0x1;
constexpr uint32_t SHELL_MODE_RW_OPEN = 0x2;
constexpr uint32_t SHELL_MODE_RW_START = 0x4;

enum ShellFadeMode_ : int32_t {
  SHELL_FADE_NONE = 0,
  SHELL_FADE_IN = 1,  // the cover becoming transparent
  SHELL_FADE_IN_DONE = 2,
  SHELL_FADE_OUT = 3,  // the cover becoming opaque
  SHELL_FADE_OUT_DONE = 4,
};

// Console text ends at column 70; columns 71 to 79 stay zero, so every row stays terminated.
constexpr int SHELL_ERROR_TEXT_END = 71;

// The shell's screen registrations (called by ShellRegister).
void ShellScreenRegister();

int32_t ShellSysVideoModeSet();
void ShellSysRuntimeBoot();
int32_t ShellScreenCreate();
int32_t ShellScreenRastersCreate();
void ShellScreenRastersDestroy();
// The fade's step for this refresh (inside the screen camera's pass); may fire a done event.
void ShellScreenFadeRefresh();

// Drawing on the screen camera (ShellScreenSys.Gcn.cpp): passes, the cover, the console rows.
void ShellScreenSysBegin(RwCamera* camera);
void ShellScreenSysEnd(RwCamera* camera);
void ShellScreenSysCoverDraw(RwRGBA color);
void ShellScreenSysConsolePrint();
// Present the screen camera's frame-buffer raster, if it has one, and handle the reset.
void ShellScreenSysPresent(RwCamera* camera);

// ===================== Reset (ShellResetSys.Gcn.cpp)

constexpr uint32_t SHELL_SYS_RESET_RESTART = 0x1;
constexpr uint32_t SHELL_SYS_RESET_MENU = 0x2;
constexpr uint32_t SHELL_SYS_RESET_PENDING = 0xFFFF;  // the low 16 bits: requests
constexpr uint32_t SHELL_SYS_RESET_DISABLED = 0x10000;
constexpr uint32_t SHELL_SYS_RESET_HELD = 0x20000;

// Set by the reset callback from interrupt context and changed by the main thread without a
// lock, hence atomic read-modify-writes on both sides.
extern std::atomic<uint32_t> shellSysResetFlag;

void ShellSysRasterShow(RwRaster* raster);
void ShellSysResetCallback();
void ShellSysIplReset();
void ShellSysResetDisable();
void ShellSysResetEnable();
void ShellSysResetHold();
void ShellSysResetActivate();
int32_t ShellSysRestartedChk();
// The memory-card layer's idle answer, read at every present: the card module's idle check;
// tests may install their own (null restores the card module's).
using ShellSysCardIdleChkFn = int32_t (*)();
void ShellSysCardIdleChkSet(ShellSysCardIdleChkFn fn);
// Writes the last presented frame where the host's screenshot option asks, if it does.
void ShellSysScreenshotWrite();

// ===================== Thread sleep and the debug character set (ShellSys.Gcn.cpp)

bool ShellSysCharsetOpen();
void ShellSysCharsetClose();

// Timer ticks of a sleep, in 64 bits: microseconds x timer clock / 10^6.
int64_t ShellSysSleepTicks(uint32_t microseconds);

// Set or clear the disc-error latch from the world's load-error code (halting or resuming rumble
// and disc streams on the transitions).
void ShellDiscErrorLatchRefresh();
// The console quit path's present loop is about to begin.
void ShellSysQuitLoopBegin();
// True when the screen camera exists with a frame and a frame-buffer raster.
bool ShellSysScreenCameraReadyChk();
