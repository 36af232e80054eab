// The screen's script-facing operations (the Vkg globals of the screen, fade, progress display,
// reset and video); clear and refresh are in Shell.h.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

// ---- Renderer: a start while the renderer runs returns 0 and changes nothing; a stop destroys
// the screen first ----
int32_t VkeShellBootRw();
void VkeShellQuitRw();
int32_t VkeShellSysVideoModeSet();
// Stored only: the renderer is opened without it.
void* VkeShellRwDisplayIdGet();
void VkeShellRwDisplayIdSet(void* id);

// ---- Screen ----
void VkeShellScreenColorSet(const RwRGBA* color);
int32_t VkeShellScreenWidthGet();
int32_t VkeShellScreenHeightGet();
int32_t VkeShellScreenDepthGet();
int32_t VkeShellScreenHzGet();
int32_t VkeShellScreenFormatGet();
int32_t VkeShellScreenFullChk();
void VkeShellScreenFullSet(int32_t full);
void VkeShellScreenSizeChange(int32_t width, int32_t height);
void VkeShellEventScreenSizeChgReg(uint32_t guidEvent);

// ---- Fade: a duration of 0 or less ends the fade at once ----
void VkeShellScreenFadeIn();
void VkeShellScreenFadeOut();
void VkeShellScreenFadeDisable();
int32_t VkeShellScreenFadeDoneCheck();
RwRGBA* VkeShellScreenFadeColorGet();
void VkeShellScreenFadeColorSet(const RwRGBA* color);
float VkeShellScreenFadeDurGet();
void VkeShellScreenFadeDurSet(float seconds);
void VkeShellScreenFadeInDoneEventSet(uint32_t guid);
void VkeShellScreenFadeOutDoneEventSet(uint32_t guid);
void VkeShellScreenFadeRenderStateSet(uint32_t guid);

// ---- Progress display ----
void VkeShellProgressEnable();
void VkeShellProgressDisable();
int32_t VkeShellProgressEnableCheck();
void VkeShellProgressRenderStateSet(uint32_t guid);
uint32_t VkeShellProgressBgMapGet();
void VkeShellProgressBgMapSet(uint32_t guid);
uint32_t VkeShellProgressBarBgMapGet();
void VkeShellProgressBarBgMapSet(uint32_t guid);
uint32_t VkeShellProgressBarMapGet();
void VkeShellProgressBarMapSet(uint32_t guid);
RwRect* VkeShellProgressBgRectGet();
void VkeShellProgressBgRectSet(const RwRect* rect);
RwRect* VkeShellProgressBarBgRectGet();
void VkeShellProgressBarBgRectSet(const RwRect* rect);
RwRect* VkeShellProgressBarRectGet();
void VkeShellProgressBarRectSet(const RwRect* rect);
float VkeShellProgressAmtGet();
void VkeShellProgressAmtSet(float amount);

// ---- Reset and video ----
void VkeShellSysReset();
void VkeShellSysIplReset();
void VkeShellSysResetDisable();
void VkeShellSysResetEnable();
void VkeShellSysResetHold();
int32_t VkeShellSysRestartedChk();
// Always -1.
int32_t VkeShellSysVblankFlagGet();
void VkeShellSysVblankFlagSet(int32_t flag);
