// The navigation step: the strongest direction, the other flagged actions, focus moves along the
// tab order, messages to the focused controls and the tick to all.
#include "Source/Input/Input.h"
#include "Source/Ui/UiLocal.h"

namespace {

bool AnyVisibleAt(const UiRec_* ui, int32_t tab) {
  for (int32_t i = 0; i < ui->objCount; ++i)
    if (ui->objList[i]->visible != 0 && ui->objList[i]->tabOrder == tab) return true;
  return false;
}

// Next makes tabCount - 1 tries wrapping to 0; previous makes tabCount tries wrapping to
// tabCount itself, so from 0 it looks at tabCount before tabCount - 1.
void TabMove(UiRec_* ui, bool next) {
  const int32_t from = ui->currentTab;
  int32_t pos = from;
  const int32_t tries = next ? ui->tabCount - 1 : ui->tabCount;
  for (int32_t t = 0; t < tries; ++t) {
    if (next) {
      pos = pos + 1 >= ui->tabCount ? 0 : pos + 1;
    } else {
      pos = pos - 1 < 0 ? ui->tabCount : pos - 1;
    }
    if (AnyVisibleAt(ui, pos)) {
      ui->currentTab = pos;
      break;
    }
  }
  if (ui->currentTab != from) UiSoundPlay(ui, ui->tabChangeSoundId);
  UiFireEvent(ui, nullptr, next ? 1 : 0, 0);
}

// False once a callback has unloaded the form.
bool Send(UiRec_* ui, uint32_t guid, UiObj_* obj, int32_t message) {
  UiCtrlProc_ proc = UiProcGet(obj->type);
  if (proc == nullptr) return true;
  proc(ui, obj, message, nullptr);
  return UiGet(guid) == ui;
}

bool SendFocused(UiRec_* ui, uint32_t guid, int32_t message) {
  const int32_t tab = ui->currentTab;
  for (int32_t i = 0; i < ui->objCount; ++i)
    if (ui->objList[i]->tabOrder == tab && !Send(ui, guid, ui->objList[i], message)) return false;
  return true;
}

float Cur(int32_t slot) {
  return VkeInputActionValCurGet(uiGlobals.globalAction.action[slot]);
}
float Chg(int32_t slot) {
  return VkeInputActionValChgGet(uiGlobals.globalAction.action[slot]);
}

// The flagged slots of this step; true when a tab move ends it.
void Flags(bool flagged[UI_ACTION_SLOTS]) {
  static const int32_t kDirections[] = {UI_MSG_UP, UI_MSG_DOWN, UI_MSG_LEFT, UI_MSG_RIGHT};
  float threshold = 0.1f;
  int32_t candidate = -1;
  for (int32_t slot : kDirections) {
    const float v = Cur(slot);
    if (v > threshold) {
      candidate = slot;
      threshold = v;
    }
  }
  if (candidate >= 0 && Chg(candidate) > 0.3f) flagged[candidate] = true;
  static const int32_t kOthers[] = {1, 3, 6, 7, 8, 9};
  for (int32_t slot : kOthers)
    if (uiGlobals.globalAction.action[slot] != nullptr && Chg(slot) > 0.1f) flagged[slot] = true;
}

}  // namespace

// Callbacks run scripts that may unload the form: after each, the form is looked up again by
// identifier and the step stops when it is gone.
void UiEvolve(UiRec_* ui) {
  const uint32_t guid = ui->hdr.guidObj;
  if (ui->tabCount != 0) {
    bool flagged[UI_ACTION_SLOTS] = {};
    Flags(flagged);
    for (int32_t k = 0; k < UI_ACTION_SLOTS; ++k) {
      if (!flagged[k]) continue;
      if (k == UI_MSG_TAB_NEXT || k == UI_MSG_TAB_PREV) {
        TabMove(ui, k == UI_MSG_TAB_NEXT);
        return;
      }
      if (!SendFocused(ui, guid, k)) return;
    }
  }
  for (int32_t i = 0; i < ui->objCount; ++i)
    if (!Send(ui, guid, ui->objList[i], UI_MSG_TICK)) return;
}
