// The screen refresh: progress display, fade and error console over the game's picture, then the
// present. Host-independent; the renderer calls are in ShellScreenSys.Gcn.cpp.
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/ShellLocal.h"

namespace {

constexpr int32_t kStateTextureRaster = 1;  // engine render state 1: the texture raster

void ProgressMapDraw(uint32_t guid, const RwRect* rect) {
  if (guid == 0) return;
  VkeMapRectFit(guid, rect);
  VkeMapRender(guid);
}

void ProgressDraw() {
  VkeRenderStateSet(shell.progGuidState);
  ProgressMapDraw(shell.progMapBgGuid, &shell.progBgRect);
  ProgressMapDraw(shell.progMapBarBgGuid, &shell.progBarBgRect);
  ProgressMapDraw(shell.progMapBarGuid, &shell.progBarRect);
}

// Shown for one drawn frame when consoleActive is 1; a console with text in row 0 alone is not
// drawn (curRow stays 0).
void ConsoleDraw() {
  if (shell.rwCharsetPtr == nullptr || shell.curRow == 0) return;
  ShellScreenSysConsolePrint();
  if (shell.consoleActive == 1) VkiShellConsoleClear();
}

}  // namespace

// The fade's done event runs scripts inside the pass, and they may stop the renderer or make a
// new screen (VkgShellQuitRw, VkgShellBootRw): the rest of the refresh then belongs to nobody, and
// the pass of a destroyed camera is closed already.
void VkeShellScreenRefresh() {
  RwCamera* camera = shell.rwCameraPtr;
  if (camera == nullptr) return;
  if (shell.progEnabled) VkeShellScreenClear(1, 1);
  ShellScreenSysBegin(camera);
  if (shell.progEnabled) ProgressDraw();
  if (shell.fadeMode != SHELL_FADE_NONE) ShellScreenFadeRefresh();
  if (shell.rwCameraPtr != camera) return;
  VkeRenderStateCurrSet(kStateTextureRaster, 0);
  ConsoleDraw();
  ShellScreenSysEnd(camera);
  ShellScreenSysPresent(camera);
}
