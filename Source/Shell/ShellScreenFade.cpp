// The screen fade: a full-screen cover whose opacity follows the real clock from the fade's start.
#include "Source/Clock/Clock.h"
#include "Base/Saturate.h"
#include "Source/Event/Event.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellScreen.h"

namespace {

// Seconds since the fade started, kept within [0, fadeDur]: the elapsed real clock never runs
// back, but a start stamped under another clock source could lie ahead.
float FadeElapsed() {
  int64_t usec = VkiClockTsRealElapsedGet()->usec - shell.fadeStart.usec;
  float t = static_cast<float>(static_cast<double>(usec) / 1e6);
  if (!(t > 0.0f)) t = 0.0f;
  return t < shell.fadeDur ? t : shell.fadeDur;
}

// Mode 1 or 3 for this refresh; a duration of 0 or less ends the fade at once. The fade out takes
// 255 times the ratio, not 255 * t / fadeDur: at t = fadeDur the latter can round to just below
// 255 in single precision, and the fade would then never end.
void FadeStep() {
  bool in = shell.fadeMode == SHELL_FADE_IN;
  float ratio = shell.fadeDur > 0.0f ? FadeElapsed() / shell.fadeDur : 1.0f;
  shell.fadeVal = in ? 255.0f * (1.0f - ratio) : 255.0f * ratio;
  if (in && shell.fadeVal <= 0.0f) {
    shell.fadeVal = 0.0f;
    shell.fadeMode = SHELL_FADE_IN_DONE;
  } else if (!in && shell.fadeVal >= 255.0f) {
    shell.fadeVal = 255.0f;
    shell.fadeMode = SHELL_FADE_OUT_DONE;
  }
  shell.fadeColor.alpha = static_cast<RwUInt8>(VkSaturate<uint8_t>(shell.fadeVal));
}

void CoverDraw(RwRGBA color) {
  VkeRenderStateSet(shell.fadeGuidState);
  ShellScreenSysCoverDraw(color);
}

// The mode is 0 before the event runs, so a fade the event starts is not cut off; the last cover
// is the one this fade ended with.
void FadeDone(uint32_t event) {
  RwRGBA color = shell.fadeColor;
  RwCamera* camera = shell.rwCameraPtr;
  shell.fadeMode = SHELL_FADE_NONE;
  if (event != 0) VkeEventFire(event);
  if (shell.rwCameraPtr == camera) CoverDraw(color);
}

void FadeStart(int32_t mode) {
  shell.fadeMode = mode;
  shell.fadeVal = static_cast<float>(shell.fadeColor.alpha);
  shell.fadeStart = *VkiClockTsRealElapsedGet();
}

}  // namespace

void ShellScreenFadeRefresh() {
  switch (shell.fadeMode) {
    case SHELL_FADE_IN:
    case SHELL_FADE_OUT:
      FadeStep();
      CoverDraw(shell.fadeColor);
      break;
    case SHELL_FADE_IN_DONE:
      FadeDone(shell.fadeInDoneEvent);
      break;
    case SHELL_FADE_OUT_DONE:
      FadeDone(shell.fadeOutDoneEvent);
      break;
    default:
      shell.fadeMode = SHELL_FADE_NONE;
      break;
  }
}

// A fade in always runs from opaque to clear, whatever the alpha is now.
void VkeShellScreenFadeIn() {
  if (shell.fadeColor.alpha > 0) FadeStart(SHELL_FADE_IN);
}

void VkeShellScreenFadeOut() {
  if (shell.fadeColor.alpha < 255) FadeStart(SHELL_FADE_OUT);
}

void VkeShellScreenFadeDisable() {
  shell.fadeMode = SHELL_FADE_NONE;
}

int32_t VkeShellScreenFadeDoneCheck() {
  int32_t m = shell.fadeMode;
  return m == SHELL_FADE_NONE || m == SHELL_FADE_IN_DONE || m == SHELL_FADE_OUT_DONE ? 1 : 0;
}
