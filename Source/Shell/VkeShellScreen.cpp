// The screen's script-facing operations and their registrations: renderer, screen, fade,
// progress display, reset and video globals.
#include "Source/Event/Event.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellScreen.h"

// ---- Renderer ----

// A second start would lose the running renderer (never stopped, its objects orphaned).
int32_t VkeShellBootRw() {
  // A nonzero modeRw is taken as a running renderer, so the guard holds only while that field
  // stays nonzero for as long as one runs. A refused start returns 0 and never reaches
  // ShellBootRw.
  if (shell.modeRw != 0) return 0;
  return ShellBootRw();
}

// The screen goes first, so no later frame clears or presents through a stopped renderer.
void VkeShellQuitRw() {
  ShellScreenDestroy();
  ShellQuitRw();
}

int32_t VkeShellSysVideoModeSet() {
  return ShellSysVideoModeSet();
}
// Hands back the identifier that VkeShellRwDisplayIdSet stored, with no check for null.
void* VkeShellRwDisplayIdGet() {
  return shell.rwEngineOpenParams.displayID;
}
// Stored only: the renderer is opened without it.
void VkeShellRwDisplayIdSet(void* id) {
  shell.rwEngineOpenParams.displayID = id;
}

// ---- Screen ----

void VkeShellScreenColorSet(const RwRGBA* color) {
  // The colour is copied into the shell, so the caller's struct may go away after the call. Null
  // keeps the colour already set.
  if (color != nullptr) shell.bgColor = *color;
}
// This getter and the four after it read the shared shell record directly. RegisterScreen pairs
// none of them with a setter, so to a script these values are read-only.
int32_t VkeShellScreenWidthGet() {
  return shell.width;
}
int32_t VkeShellScreenHeightGet() {
  return shell.height;
}
int32_t VkeShellScreenDepthGet() {
  return shell.depth;
}
int32_t VkeShellScreenHzGet() {
  return shell.hz;
}
int32_t VkeShellScreenFormatGet() {
  return shell.format;
}
int32_t VkeShellScreenFullChk() {
  return shell.fullscreen;
}
// Only the flag changes here; no display mode is switched by this call. VkeShellScreenFullChk
// returns the same value unchanged, so a nonzero value other than 1 comes back as it was given.
void VkeShellScreenFullSet(int32_t full) {
  shell.fullscreen = full;
}
// Both arguments are ignored. It stays registered, so a script that names it still finds an
// operation taking two integers.
void VkeShellScreenSizeChange(int32_t, int32_t) {}
// Nothing fires this event: the screen size never changes.
void VkeShellEventScreenSizeChgReg(uint32_t guidEvent) {
  shell.eventGuidScrnSizeChg = guidEvent;
  // This runs for whatever guid is given, zero included. A later registration replaces the stored
  // guid but does not touch the earlier event's auto-fire setting.
  VkeEventAutoFireDisable(guidEvent);
}

// ---- Fade ----

RwRGBA* VkeShellScreenFadeColorGet() {
  // The result points at the live field, not at a copy. Writing through it changes the fade colour
  // at once, and a caller that wants to restore the old colour must copy it before calling the
  // setter.
  return &shell.fadeColor;
}
void VkeShellScreenFadeColorSet(const RwRGBA* color) {
  if (color != nullptr) shell.fadeColor = *color;
}
float VkeShellScreenFadeDurGet() {
  return shell.fadeDur;
}
// Stored as given, with no range limit and no effect on the other fade fields.
void VkeShellScreenFadeDurSet(float seconds) {
  shell.fadeDur = seconds;
}
// The guid is kept without a lookup, as in the two setters below, so nothing here tells the caller
// whether it names a loaded member. Zero replaces an earlier guid like any other value.
void VkeShellScreenFadeInDoneEventSet(uint32_t guid) {
  shell.fadeInDoneEvent = guid;
}
void VkeShellScreenFadeOutDoneEventSet(uint32_t guid) {
  shell.fadeOutDoneEvent = guid;
}
void VkeShellScreenFadeRenderStateSet(uint32_t guid) {
  shell.fadeGuidState = guid;
}

// ---- Progress display ----

void VkeShellProgressEnable() {
  // Enabling and disabling touch this flag alone. The maps, rectangles and amount keep their
  // values, so the display can be switched off and on again without being set up anew.
  shell.progEnabled = 1;
}
void VkeShellProgressDisable() {
  shell.progEnabled = 0;
}
int32_t VkeShellProgressEnableCheck() {
  return shell.progEnabled;
}
void VkeShellProgressRenderStateSet(uint32_t guid) {
  shell.progGuidState = guid;
}
// The background, the bar's background and the bar each have their own map guid and their own
// rectangle. Setting one part's map leaves its rectangle and the other two parts as they were.
uint32_t VkeShellProgressBgMapGet() {
  return shell.progMapBgGuid;
}
void VkeShellProgressBgMapSet(uint32_t guid) {
  shell.progMapBgGuid = guid;
}
uint32_t VkeShellProgressBarBgMapGet() {
  return shell.progMapBarBgGuid;
}
void VkeShellProgressBarBgMapSet(uint32_t guid) {
  shell.progMapBarBgGuid = guid;
}
uint32_t VkeShellProgressBarMapGet() {
  return shell.progMapBarGuid;
}
void VkeShellProgressBarMapSet(uint32_t guid) {
  shell.progMapBarGuid = guid;
}
// Like the fade colour, each of the three rectangles is returned by address, so a caller can
// change one field in place without going through the setter.
RwRect* VkeShellProgressBgRectGet() {
  return &shell.progBgRect;
}
// The whole rectangle is copied, all fields at once; null leaves the old one in force.
void VkeShellProgressBgRectSet(const RwRect* rect) {
  if (rect != nullptr) shell.progBgRect = *rect;
}
RwRect* VkeShellProgressBarBgRectGet() {
  return &shell.progBarBgRect;
}
void VkeShellProgressBarBgRectSet(const RwRect* rect) {
  if (rect != nullptr) shell.progBarBgRect = *rect;
}
RwRect* VkeShellProgressBarRectGet() {
  return &shell.progBarRect;
}
void VkeShellProgressBarRectSet(const RwRect* rect) {
  if (rect != nullptr) shell.progBarRect = *rect;
}
float VkeShellProgressAmtGet() {
  return shell.progAmt;
}
// The amount is neither limited nor scaled, and no drawing starts here. The getter returns exactly
// the value last stored.
void VkeShellProgressAmtSet(float amount) {
  shell.progAmt = amount;
}

// ---- Reset and video ----

void VkeShellSysReset() {
  ShellSysReset();
}
void VkeShellSysIplReset() {
  ShellSysIplReset();
}
void VkeShellSysResetDisable() {
  ShellSysResetDisable();
}
void VkeShellSysResetEnable() {
  ShellSysResetEnable();
}
void VkeShellSysResetHold() {
  ShellSysResetHold();
}
int32_t VkeShellSysRestartedChk() {
  return ShellSysRestartedChk();
}
// The answer is a constant -1, whatever was passed to VkeShellSysVblankFlagSet, which discards its
// argument. A script cannot read back a value it has set.
int32_t VkeShellSysVblankFlagGet() {
  return -1;
}
void VkeShellSysVblankFlagSet(int32_t) {}

namespace {

// Each call ties a function to its script name and a type string. A > stands before the result
// type, and each parameter has one letter: here ? goes with int32_t and a with void*. The string
// is written by hand, so it must change whenever the function's parameters or result do.
void RegisterRenderer() {
  VkiScriptCallInReg(VkeShellBootRw, "VkgShellBootRw", ">?");
  VkiScriptCallInReg(VkeShellQuitRw, "VkgShellQuitRw", "");
  VkiScriptCallInReg(VkeShellSysVideoModeSet, "VkgShellSysVideoModeSet", ">?");
  VkiScriptCallInReg(VkeShellRwDisplayIdGet, "VkgShellRwDisplayIdGet", ">a");
  VkiScriptCallInReg(VkeShellRwDisplayIdSet, "VkgShellRwDisplayIdSet", "a");
}

void RegisterScreen() {
  // Two letters mean two parameters, in the order the function takes them.
  VkiScriptCallInReg(VkeShellScreenClear, "VkgShellScreenClear", "??");
  VkiScriptCallInReg(VkeShellScreenRefresh, "VkgShellScreenRefresh", "");
  VkiScriptCallInReg(VkeShellScreenColorSet, "VkgShellScreenColorSet", "c");
  VkiScriptCallInReg(VkeShellScreenWidthGet, "VkgShellScreenWidthGet", ">i");
  VkiScriptCallInReg(VkeShellScreenHeightGet, "VkgShellScreenHeightGet", ">i");
  VkiScriptCallInReg(VkeShellScreenDepthGet, "VkgShellScreenDepthGet", ">i");
  VkiScriptCallInReg(VkeShellScreenHzGet, "VkgShellScreenHzGet", ">i");
  VkiScriptCallInReg(VkeShellScreenFormatGet, "VkgShellScreenFormatGet", ">i");
  VkiScriptCallInReg(VkeShellScreenFullChk, "VkgShellScreenFullChk", ">?");
  VkiScriptCallInReg(VkeShellScreenFullSet, "VkgShellScreenFullSet", "?");
  VkiScriptCallInReg(VkeShellScreenSizeChange, "VkgShellScreenSizeChange", "ii");
  // The letter g goes with a uint32_t guid, and i above with a plain int32_t.
  VkiScriptCallInReg(VkeShellEventScreenSizeChgReg, "VkgShellEventScreenSizeChgReg", "g");
}

// In this group c goes with a pointer to RwRGBA, both as parameter and as result, and f with a
// float.
void RegisterFade() {
  VkiScriptCallInReg(VkeShellScreenFadeIn, "VkgShellScreenFadeIn", "");
  VkiScriptCallInReg(VkeShellScreenFadeOut, "VkgShellScreenFadeOut", "");
  VkiScriptCallInReg(VkeShellScreenFadeDisable, "VkgShellScreenFadeDisable", "");
  VkiScriptCallInReg(VkeShellScreenFadeDoneCheck, "VkgShellScreenFadeDoneCheck", ">?");
  VkiScriptCallInReg(VkeShellScreenFadeColorGet, "VkgShellScreenFadeColorGet", ">c");
  VkiScriptCallInReg(VkeShellScreenFadeColorSet, "VkgShellScreenFadeColorSet", "c");
  VkiScriptCallInReg(VkeShellScreenFadeDurGet, "VkgShellScreenFadeDurGet", ">f");
  VkiScriptCallInReg(VkeShellScreenFadeDurSet, "VkgShellScreenFadeDurSet", "f");
  VkiScriptCallInReg(VkeShellScreenFadeInDoneEventSet, "VkgShellScreenFadeInDoneEventSet", "g");
  VkiScriptCallInReg(VkeShellScreenFadeOutDoneEventSet, "VkgShellScreenFadeOutDoneEventSet", "g");
  VkiScriptCallInReg(VkeShellScreenFadeRenderStateSet, "VkgShellScreenFadeRenderStateSet", "g");
}

// The letter r goes with a pointer to RwRect. The three maps and three rectangles have
// near-identical names, so check that function and script name agree when adding or copying a
// line.
void RegisterProgress() {
  VkiScriptCallInReg(VkeShellProgressEnable, "VkgShellProgressEnable", "");
  VkiScriptCallInReg(VkeShellProgressDisable, "VkgShellProgressDisable", "");
  VkiScriptCallInReg(VkeShellProgressEnableCheck, "VkgShellProgressEnableCheck", ">?");
  VkiScriptCallInReg(VkeShellProgressRenderStateSet, "VkgShellProgressRenderStateSet", "g");
  VkiScriptCallInReg(VkeShellProgressBgMapGet, "VkgShellProgressBgMapGet", ">g");
  VkiScriptCallInReg(VkeShellProgressBgMapSet, "VkgShellProgressBgMapSet", "g");
  VkiScriptCallInReg(VkeShellProgressBarBgMapGet, "VkgShellProgressBarBgMapGet", ">g");
  VkiScriptCallInReg(VkeShellProgressBarBgMapSet, "VkgShellProgressBarBgMapSet", "g");
  VkiScriptCallInReg(VkeShellProgressBarMapGet, "VkgShellProgressBarMapGet", ">g");
  VkiScriptCallInReg(VkeShellProgressBarMapSet, "VkgShellProgressBarMapSet", "g");
  VkiScriptCallInReg(VkeShellProgressBgRectGet, "VkgShellProgressBgRectGet", ">r");
  VkiScriptCallInReg(VkeShellProgressBgRectSet, "VkgShellProgressBgRectSet", "r");
  VkiScriptCallInReg(VkeShellProgressBarBgRectGet, "VkgShellProgressBarBgRectGet", ">r");
  VkiScriptCallInReg(VkeShellProgressBarBgRectSet, "VkgShellProgressBarBgRectSet", "r");
  VkiScriptCallInReg(VkeShellProgressBarRectGet, "VkgShellProgressBarRectGet", ">r");
  VkiScriptCallInReg(VkeShellProgressBarRectSet, "VkgShellProgressBarRectSet", "r");
  VkiScriptCallInReg(VkeShellProgressAmtGet, "VkgShellProgressAmtGet", ">f");
  VkiScriptCallInReg(VkeShellProgressAmtSet, "VkgShellProgressAmtSet", "f");
}

void RegisterReset() {
  VkiScriptCallInReg(VkeShellSysReset, "VkgShellSysReset", "");
  VkiScriptCallInReg(VkeShellSysIplReset, "VkgShellSysIplReset", "");
  VkiScriptCallInReg(VkeShellSysResetDisable, "VkgShellSysResetDisable", "");
  VkiScriptCallInReg(VkeShellSysResetEnable, "VkgShellSysResetEnable", "");
  VkiScriptCallInReg(VkeShellSysResetHold, "VkgShellSysResetHold", "");
  VkiScriptCallInReg(VkeShellSysRestartedChk, "VkgShellSysRestartedChk", ">?");
  // The vblank pair uses i, not ?, because its getter returns -1 rather than a yes or no.
  VkiScriptCallInReg(VkeShellSysVblankFlagGet, "VkgShellSysVblankFlagGet", ">i");
  VkiScriptCallInReg(VkeShellSysVblankFlagSet, "VkgShellSysVblankFlagSet", "i");
}

}  // namespace

// A new operation must be added to one of these groups to be registered here. The groups share no
// script names, so none overrides another's entry.
void ShellScreenRegister() {
  RegisterRenderer();
  RegisterScreen();
  RegisterFade();
  RegisterProgress();
  RegisterReset();
}
