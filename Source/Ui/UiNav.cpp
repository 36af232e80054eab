// The navigation step: the strongest direction, the other flagged actions, focus moves along the
// tab order, messages to the focused controls and the tick to all.
#include "Source/Input/Input.h"
#include "Source/Ui/UiLocal.h"

namespace {

// Steps from position p to position t along the tab-next sequence (p + 1 upwards, 0 once it
// reaches n), or 0 when t is never visited.
int64_t NextSteps(int64_t p, int64_t t, int64_t n) {
  if (t > p && t < n) return t - p;
  if (t < 0 || t >= n || t > p) return 0;
  return (p < n ? n - p : 1) + t;
}

// The same along the tab-previous sequence (p - 1 downwards, n once it falls below 0).
int64_t PrevSteps(int64_t p, int64_t t, int64_t n) {
  if (t < 0) return 0;
  if (t < p) return p - t;
  return t <= n ? (p <= 0 ? 1 : p + 1) + n - t : 0;
}

// Next makes tabCount - 1 tries wrapping to 0; previous makes tabCount tries wrapping to
// tabCount itself, so from 0 it looks at tabCount before tabCount - 1. The first position a
// visible control holds is found from the controls' own positions, so a tab count from the file
// costs nothing however large.
void TabMove(UiRec_* ui, bool next) {
  const int32_t from = ui->currentTab;
  const int64_t n = ui->tabCount, tries = next ? n - 1 : n;
  int64_t best = 0;
  for (int32_t i = 0; i < ui->objCount; ++i) {
    const UiObj_* o = ui->objList[i];
    if (o->visible == 0) continue;
    const int64_t k = next ? NextSteps(from, o->tabOrder, n) : PrevSteps(from, o->tabOrder, n);
    if (k > 0 && k <= tries && (best == 0 || k < best)) {
      best = k;
      ui->currentTab = o->tabOrder;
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
