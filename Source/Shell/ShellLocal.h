// The shell record, shared by the shell's own files.
#pragma once

#include <cstdint>

#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"
#include "Source/Shell/Shell.h"

constexpr int SHELL_ERROR_ROWS = 32;
constexpr int SHELL_ERROR_COLS = 80;
constexpr uint32_t SHELL_ERROR_FLAG_DISC = 0x1;  // the disc-error latch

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

// Set or clear the disc-error latch from the world's load-error code (halting or resuming rumble
// and disc streams on the transitions).
void ShellDiscErrorLatchRefresh();
// True when the screen camera exists with a frame and a frame-buffer raster.
bool ShellSysScreenCameraReadyChk();
