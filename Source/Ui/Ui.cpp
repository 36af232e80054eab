// The user interface's module-wide tables, the form's callback and sounds, default skins and
// screen positions.
#include "Source/Ui/Ui.h"

#include "Source/Script/ScriptCallOut.h"
#include "Source/Audio/Audio.h"
#include "Source/Ui/UiLocal.h"
#include "Source/World/World.h"

// Holds the state shared by all forms and the helpers that read it: control callbacks by type,
// default skins, screen offset and volume. Boot must fill the callback table before UiProcGet can
// answer anything but null. References are indices into a form's own list, and UiRefGet turns them
// into identifiers of loaded members, with 0 for none.
UiGlobalsRec_ uiGlobals = {{}, {}, {}, 0.0f, 0.0f, 1.0f, 0};

namespace {

UiSoundPlayFn gSoundPlay = VkeAudioSoundPlay;

}  // namespace

// Returns the previous function so that a caller can put it back; null restores the default, so
// gSoundPlay is never null.
UiSoundPlayFn UiSoundPlaySet(UiSoundPlayFn fn) {
  UiSoundPlayFn old = gSoundPlay;
  gSoundPlay = fn != nullptr ? fn : VkeAudioSoundPlay;
  return old;
}

void UiLoadCallbacksInstall();

void VkiUiModuleBoot() {
  UiLoadCallbacksInstall();
  // Cleared before filling, so a type without an entry below reads as null and UiRender skips it.
  uiGlobals.globalCtrlProc = {};
  uiGlobals.globalAction = {};
  UiCtrlProc_* p = uiGlobals.globalCtrlProc.proc;
  p[UI_CTRL_FORM] = UiFormProc;
  p[UI_CTRL_BUTTON] = UiButtonProc;
  p[UI_CTRL_LABEL] = UiLabelProc;
  p[UI_CTRL_IMAGE] = UiImageProc;
  p[UI_CTRL_LIST] = UiListProc;
  p[UI_CTRL_SPIN] = UiSpinProc;
  p[UI_CTRL_SCROLLBAR] = UiScrollBarProc;
  uiGlobals.globalOffsetX = 0.0f;
  uiGlobals.globalOffsetY = 0.0f;
}

void VkiUiModuleQuit() {}

UiRec_* UiGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module test is what makes the cast below valid: an identifier may name a member of another
  // kind.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_UI) return nullptr;
  return reinterpret_cast<UiRec_*>(hdr);
}

UiObj_* UiCtrlGet(const UiRec_* ui, int32_t index, int32_t type) {
  if (ui == nullptr || index < 0 || index >= ui->objCount) return nullptr;
  UiObj_* obj = ui->objList[index];
  // Type 0 accepts any control; otherwise a mismatch answers null, so callers can cast to the type
  // they asked for.
  return type == 0 || obj->type == type ? obj : nullptr;
}

UiCtrlProc_ UiProcGet(int32_t type) {
  return type >= 0 && type < UI_CTRL_TYPES ? uiGlobals.globalCtrlProc.proc[type] : nullptr;
}

uint32_t UiRefGet(const UiRec_* ui, int32_t index) {
  const uint32_t guid = VkiWorldMbrRefGuidGet(&ui->hdr, index);
  // A reference to a member that is not loaded counts as no reference.
  return guid != 0 && VkiWorldMbrGet(guid) != nullptr ? guid : 0;
}

void UiFireEvent(UiRec_* uiPtr, const UiObj_* currentObjPtr, int32_t param1, int32_t param2) {
  const uint32_t script = VkiWorldMbrRefGuidGet(&uiPtr->hdr, uiPtr->callbackScriptId);
  const VkeObjHdrRec_* hdr = VkiWorldMbrGet(script);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SCRIPT) return;
  // -1 tells the script that the event comes from no particular control.
  const int32_t id = currentObjPtr != nullptr ? currentObjPtr->id : -1;
  VkiScriptCallOut(script, 0, "iii", id, param1, param2);
}

void UiSoundPlay(const UiRec_* ui, int32_t soundId) {
  const uint32_t sound = UiRefGet(ui, soundId);
  if (sound != 0) gSoundPlay(sound, uiGlobals.globalVolume, 0.0f, 0.0f);
}

// The entry is set through the list in force, which takes a reference and loads the skin now.
void UiInitDefaultSkin(int32_t skinId, int32_t slot) {
  if (slot < 0 || slot >= UI_SKIN_DEFAULTS) return;
  const uint32_t skin = uiGlobals.skinDefaults.skin[slot];
  if (skin == 0) return;
  const uint32_t now = VkiWorldMbrIoCbGuidGet(skinId);
  // A skin that is already set and loaded wins; the default only fills a gap.
  if (now != 0 && VkiWorldMbrGet(now) != nullptr) return;
  VkiWorldMbrIoCbGuidSet(skinId, skin);
}

// Parent chains were checked at load to end without a cycle; the walk is bounded all the same.
float CalcScreenLeft(const UiObj_* obj, const UiRec_* ui) {
  float x = obj->size.left;
  // A negative parentId ends the walk. With lefts of 5, 20 and 100 from control to root and an
  // offset of 2, the result is 127.
  for (int32_t p = obj->parentId, n = 0; p >= 0 && p < ui->objCount && n < ui->objCount; ++n) {
    x += ui->objList[p]->size.left;
    p = ui->objList[p]->parentId;
  }
  return x + uiGlobals.globalOffsetX;
}

float CalcScreenTop(const UiObj_* obj, const UiRec_* ui) {
  float y = obj->size.top;
  for (int32_t p = obj->parentId, n = 0; p >= 0 && p < ui->objCount && n < ui->objCount; ++n) {
    y += ui->objList[p]->size.top;
    p = ui->objList[p]->parentId;
  }
  return y + uiGlobals.globalOffsetY;
}

void UiScreenOffsetSet(float x, float y) {
  uiGlobals.globalOffsetX = x;
  uiGlobals.globalOffsetY = y;
}

float UiScreenOffsetXGet() {
  return uiGlobals.globalOffsetX;
}

float UiScreenOffsetYGet() {
  return uiGlobals.globalOffsetY;
}

void UiVolumeSet(float vol) {
  uiGlobals.globalVolume = vol;
}
