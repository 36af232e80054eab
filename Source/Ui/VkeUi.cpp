// The user interface's 61 script globals. Every control index, row, column, option, action-pair
// entry and default-skin slot is range-checked and every control operation checks the control's
// type: a call outside them is ignored.
#include "Source/Script/ScriptCallIn.h"
#include "Source/Text/Text.h"
#include "Source/Ui/Ui.h"
#include "Source/Ui/UiLocal.h"
#include "Source/World/World.h"

namespace {

// Lets scripts read and change loaded user interfaces through plain functions that take a member
// identifier, a control index and values. Control calls look their target up afresh: Ctrl fetches
// a control of one kind, Column and Cell go on into a list's arrays, and ObjSet and ObjGet reach
// the fields that controls share. Text and skin changes of buttons, labels and spins go through
// RefReplace, because those controls hold reference indexes, while image and list setters write
// the record directly. A failed lookup makes a setter do nothing and a getter return -1 or 0.
// VkiUiModuleRegister binds the functions to their script names.
template <typename T>
T* Ctrl(uint32_t guid, int32_t control, int32_t type) {
  // The compiler cannot check this cast, so T and type must name the same control kind: UiList_
  // goes with UI_CTRL_LIST, UiSpin_ with UI_CTRL_SPIN.
  return reinterpret_cast<T*>(UiCtrlGet(UiGet(guid), control, type));
}

// Returns a pointer into the list's own column array, so a write through it changes the list at
// once. Callers must test for null, which stands for a missing list, a list without a column
// array, or a column outside 0 to columnCount - 1.
UiListColumn_* Column(uint32_t guid, int32_t control, int32_t column) {
  UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST);
  if (l == nullptr || l->columnList == nullptr || column < 0 || column >= l->columnCount) return nullptr;
  return &l->columnList[column];
}

// Cells are addressed row first. With rowCount 3 and columnCount 2, row 2 with column 1 is the
// last cell accepted; row 3 or column -1 gives null.
uint32_t* Cell(uint32_t guid, int32_t control, int32_t row, int32_t column) {
  UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST);
  if (l == nullptr || l->textGuidList == nullptr || row < 0 || row >= l->rowCount || column < 0 ||
      column >= l->columnCount)
    return nullptr;
  return &l->textGuidList[row][column];
}

// The reference replacement may unload members and run their scripts; nothing is touched after.
void RefReplace(uint32_t guid, int32_t index, uint32_t member) {
  // The index picks one of the ui's references. Callers read it from the control and pass it by
  // value, so the control record is not needed once the replacement starts.
  if (UiRec_* ui = UiGet(guid)) VkiWorldMbrRefGuidSet(&ui->hdr, index, member);
}

template <typename F>
void ObjSet(uint32_t guid, int32_t control, F set) {
  // The type passed is 0 rather than a UI_CTRL_ value, so set may touch only the UiObj_ part, not
  // the fields of one control kind.
  if (UiObj_* o = UiCtrlGet(UiGet(guid), control, 0)) set(o);
}

// The pointer to member lets one lookup serve left, top, width and height. A failed lookup returns
// -1, which a control really placed at -1 returns too.
float ObjGet(uint32_t guid, int32_t control, float UiRect_::*field) {
  const UiObj_* o = UiCtrlGet(UiGet(guid), control, 0);
  return o != nullptr ? o->size.*field : -1.0f;
}

}  // namespace

// Writes the action table shared through uiGlobals, and only when guid names no loaded member;
// with a guid that resolves, the call changes nothing. The three entries are replaced together, so
// a null argument overwrites the earlier action with null.
void VkeUiActionSet(uint32_t guid, void* tabNext, void* tabPrev, void* enter) {
  if (VkiWorldMbrGet(guid) != nullptr) return;
  void** a = uiGlobals.globalAction.action;
  a[UI_MSG_TAB_NEXT] = tabNext;
  a[UI_MSG_TAB_PREV] = tabPrev;
  a[UI_MSG_ENTER] = enter;
}

// Follows the same guid rule as VkeUiActionSet and fills the four direction entries of the same
// table.
void VkeUiDirActionSet(uint32_t guid, void* up, void* down, void* left, void* right) {
  if (VkiWorldMbrGet(guid) != nullptr) return;
  void** a = uiGlobals.globalAction.action;
  a[UI_MSG_UP] = up;
  a[UI_MSG_DOWN] = down;
  a[UI_MSG_LEFT] = left;
  a[UI_MSG_RIGHT] = right;
}

void VkeUiEvolve(uint32_t guid) {
  if (UiRec_* ui = UiGet(guid)) UiEvolve(ui);
}

void VkeUiRender(uint32_t guid) {
  if (UiRec_* ui = UiGet(guid)) UiRender(ui);
}

// Gives -1 when guid names no loaded ui.
int32_t VkeUiCurTabGet(uint32_t guid) {
  const UiRec_* ui = UiGet(guid);
  return ui != nullptr ? ui->currentTab : -1;
}

void VkeUiCurTabSet(uint32_t guid, int32_t tab) {
  if (UiRec_* ui = UiGet(guid)) ui->currentTab = tab;
}

float VkeUiCtrlPosXGet(uint32_t guid, int32_t control) {
  return ObjGet(guid, control, &UiRect_::left);
}
float VkeUiCtrlPosYGet(uint32_t guid, int32_t control) {
  return ObjGet(guid, control, &UiRect_::top);
}
float VkeUiCtrlWidthGet(uint32_t guid, int32_t control) {
  return ObjGet(guid, control, &UiRect_::width);
}
float VkeUiCtrlHeightGet(uint32_t guid, int32_t control) {
  return ObjGet(guid, control, &UiRect_::height);
}
void VkeUiCtrlPosXSet(uint32_t guid, int32_t control, float value) {
  ObjSet(guid, control, [=](UiObj_* o) { o->size.left = value; });
}
void VkeUiCtrlPosYSet(uint32_t guid, int32_t control, float value) {
  ObjSet(guid, control, [=](UiObj_* o) { o->size.top = value; });
}
void VkeUiCtrlWidthSet(uint32_t guid, int32_t control, float value) {
  ObjSet(guid, control, [=](UiObj_* o) { o->size.width = value; });
}
void VkeUiCtrlHeightSet(uint32_t guid, int32_t control, float value) {
  ObjSet(guid, control, [=](UiObj_* o) { o->size.height = value; });
}
void VkeUiCtrlVisibleSet(uint32_t guid, int32_t control, bool visible) {
  ObjSet(guid, control, [=](UiObj_* o) { o->visible = visible ? 1 : 0; });
}

// A result of -1 means either that the control was not found or that its stored tab order is -1.
int32_t VkeUiCtrlTabGet(uint32_t guid, int32_t control) {
  const UiObj_* o = UiCtrlGet(UiGet(guid), control, 0);
  return o != nullptr ? o->tabOrder : -1;
}

// Returns the previous tab order, so a script can change it and later put it back with a second
// call.
int32_t VkeUiCtrlTabSet(uint32_t guid, int32_t control, int32_t tab) {
  UiObj_* o = UiCtrlGet(UiGet(guid), control, 0);
  if (o == nullptr) return -1;
  const int32_t old = o->tabOrder;
  o->tabOrder = tab;
  return old;
}

// textId is a reference index, not a text identifier, so the new text replaces the ui's reference
// and the button itself stays unchanged.
void VkeUiButtonCtrlTextSet(uint32_t guid, int32_t control, uint32_t text) {
  if (const UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON)) RefReplace(guid, b->textId, text);
}
// Replaces the reference behind the skinId in the button's common UiObj_ part; the hover skin has
// its own index and its own setter.
void VkeUiButtonCtrlMapSet(uint32_t guid, int32_t control, uint32_t skin) {
  if (const UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON))
    RefReplace(guid, b->obj.skinId, skin);
}
void VkeUiButtonCtrlHoverSkinSet(uint32_t guid, int32_t control, uint32_t skin) {
  if (const UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON))
    RefReplace(guid, b->hoverSkinId, skin);
}
void VkeUiLabelCtrlTextSet(uint32_t guid, int32_t control, uint32_t text) {
  if (const UiLabel_* l = Ctrl<UiLabel_>(guid, control, UI_CTRL_LABEL)) RefReplace(guid, l->textId, text);
}
void VkeUiLabelCtrlMapSet(uint32_t guid, int32_t control, uint32_t skin) {
  if (const UiLabel_* l = Ctrl<UiLabel_>(guid, control, UI_CTRL_LABEL)) RefReplace(guid, l->obj.skinId, skin);
}
void VkeUiSpinCtrlTextSet(uint32_t guid, int32_t control, uint32_t text) {
  if (const UiSpin_* s = Ctrl<UiSpin_>(guid, control, UI_CTRL_SPIN)) RefReplace(guid, s->textId, text);
}

void VkeUiButtonCtrlOffsetXSet(uint32_t guid, int32_t control, float offset) {
  if (UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON)) b->textOffsetX = offset;
}

void VkeUiButtonCtrlStateDownSet(uint32_t guid, int32_t control) {
  if (UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON)) UiButtonPress(b);
}

// A button holds a pair of actions, so entry is 0 or 1; an entry of 2 leaves both as they were.
void VkeUiButtonCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* action) {
  UiButton_* b = Ctrl<UiButton_>(guid, control, UI_CTRL_BUTTON);
  if (b != nullptr && entry >= 0 && entry < 2) b->actionDown[entry] = action;
}

// Sets the left and right action of one entry together: entry 1 writes actionLeft[1] and
// actionRight[1]. To change just one side, the script has to pass the other side's current action
// again.
void VkeUiSpinCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* left, void* right) {
  UiSpin_* s = Ctrl<UiSpin_>(guid, control, UI_CTRL_SPIN);
  if (s == nullptr || entry < 0 || entry >= 2) return;
  s->actionLeft[entry] = left;
  s->actionRight[entry] = right;
}

// Uses the same pairing as the spin, with up and down in place of left and right.
void VkeUiScrollBarCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* up, void* down) {
  UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR);
  if (b == nullptr || entry < 0 || entry >= 2) return;
  b->actionUp[entry] = up;
  b->actionDown[entry] = down;
}

// Unlike a button or label skin, the image's map identifier is stored in the control itself, so no
// reference of the ui is replaced.
void VkeUiImageCtrlMapSet(uint32_t guid, int32_t control, uint32_t map) {
  if (UiImage_* i = Ctrl<UiImage_>(guid, control, UI_CTRL_IMAGE)) i->mapGuid = map;
}

void VkeUiListCtrlColWidthSet(uint32_t guid, int32_t control, int32_t column, float width) {
  if (UiListColumn_* c = Column(guid, control, column)) c->width = width;
}
void VkeUiListCtrlColPaddingSet(uint32_t guid, int32_t control, int32_t column, float pad) {
  if (UiListColumn_* c = Column(guid, control, column)) c->pad = pad;
}
// The conversion to unsigned keeps the bits, so an alignment of -1 would be stored as 4294967295.
void VkeUiListCtrlColAlignSet(uint32_t guid, int32_t control, int32_t column, int32_t alignment) {
  if (UiListColumn_* c = Column(guid, control, column)) c->alignment = static_cast<uint32_t>(alignment);
}
void VkeUiListCtrlColTypeSet(uint32_t guid, int32_t control, int32_t column, int32_t type) {
  if (UiListColumn_* c = Column(guid, control, column)) c->type = type;
}
void VkeUiListCtrlColClipVLineSet(uint32_t guid, int32_t control, int32_t column, bool on) {
  if (UiListColumn_* c = Column(guid, control, column)) c->clipVLine = on ? 1 : 0;
}
void VkeUiListCtrlColHasHighlightSet(uint32_t guid, int32_t control, int32_t column, bool on) {
  if (UiListColumn_* c = Column(guid, control, column)) c->hasHighLight = on ? 1 : 0;
}
void VkeUiListCtrlColHideVLineSet(uint32_t guid, int32_t control, int32_t column, bool on) {
  if (UiListColumn_* c = Column(guid, control, column)) c->hideVLine = on ? 1 : 0;
}
void VkeUiListCtrlColItemSizeSet(uint32_t guid, int32_t control, int32_t column, float width, float height) {
  if (UiListColumn_* c = Column(guid, control, column)) {
    c->itemWidth = width;
    c->itemHeight = height;
  }
}
void VkeUiListCtrlColOffsetSet(uint32_t guid, int32_t control, int32_t column, float x, float y) {
  if (UiListColumn_* c = Column(guid, control, column)) {
    c->offsetX = x;
    c->offsetY = y;
  }
}
// The label is an identifier stored in the column, so this does not go through RefReplace; the
// column's skin below is handled the same way.
void VkeUiListCtrlColTextSet(uint32_t guid, int32_t control, int32_t column, uint32_t text) {
  if (UiListColumn_* c = Column(guid, control, column)) c->label = text;
}
void VkeUiListCtrlColMapSet(uint32_t guid, int32_t control, int32_t column, uint32_t skin) {
  if (UiListColumn_* c = Column(guid, control, column)) c->skinGuid = skin;
}

int32_t VkeUiListCtrlCurSelGet(uint32_t guid, int32_t control) {
  const UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST);
  return l != nullptr ? l->curSel : -1;
}
void VkeUiListCtrlCurSelSet(uint32_t guid, int32_t control, int32_t row) {
  if (UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST)) l->curSel = row;
}
void VkeUiListCtrlCurSelNextSet(uint32_t guid, int32_t control) {
  UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST);
  if (l == nullptr) return;
  // Wraps past the last row: with 5 rows, 3 becomes 4 and 4 becomes 0. A selection of -1 moves to
  // row 0.
  l->curSel = l->curSel + 1 >= l->rowCount ? 0 : l->curSel + 1;
  // The sound does not depend on the selection having changed, so a list of one row plays it as
  // well.
  UiSoundPlay(UiGet(guid), l->chgSoundId);
}
void VkeUiListCtrlCurSelPrevSet(uint32_t guid, int32_t control) {
  UiList_* l = Ctrl<UiList_>(guid, control, UI_CTRL_LIST);
  if (l == nullptr) return;
  // Wraps the other way: with 5 rows, 1 becomes 0 and 0 becomes 4. A selection of -1 also goes to
  // 4, since -2 is below 0.
  l->curSel = l->curSel - 1 < 0 ? l->rowCount - 1 : l->curSel - 1;
  UiSoundPlay(UiGet(guid), l->chgSoundId);
}

// Returns the identifier held by the cell. A result of 0 can mean a cell outside the list or a
// cell that holds 0.
uint32_t VkeUiListCtrlItemGet(uint32_t guid, int32_t control, int32_t row, int32_t column) {
  const uint32_t* cell = Cell(guid, control, row, column);
  return cell != nullptr ? *cell : 0;
}
// Changes which identifier the cell holds; the two string setters below instead change the text
// that the identifier names.
void VkeUiListCtrlItemSet(uint32_t guid, int32_t control, int32_t row, int32_t column, uint32_t item) {
  if (uint32_t* cell = Cell(guid, control, row, column)) *cell = item;
}
// The cell is only read here: its identifier is handed to the text module, which sets the string.
// Cells that hold the same identifier name the same text, so give a cell its own text if it must
// differ.
void VkeUiListCtrlStrCstmSet(uint32_t guid, int32_t control, int32_t row, int32_t column, const char* string,
                             int32_t style) {
  if (const uint32_t* cell = Cell(guid, control, row, column))
    VkeTextStrCstmSet(*cell, string, static_cast<uint32_t>(style));
}
// Works as the custom string setter does, but names the string by a dictionary identifier and an
// index, which is passed on as unsigned.
void VkeUiListCtrlStrDictSet(uint32_t guid, int32_t control, int32_t row, int32_t column, uint32_t dict,
                             int32_t stringIndex) {
  if (const uint32_t* cell = Cell(guid, control, row, column))
    VkeTextStrDictSet(*cell, dict, static_cast<uint32_t>(stringIndex));
}

// A missing scroll bar reads as 0, not as the -1 that the list and spin getters give, so it looks
// like a bar at its start.
int32_t VkeUiScrollBarCtrlCurPosGet(uint32_t guid, int32_t control) {
  const UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR);
  return b != nullptr ? b->curPos : 0;
}
// The upper limit is inclusive: with max 10, position 10 is stored and 11 leaves the old position.
// The test uses the max in force now, so when both change, set the max first.
void VkeUiScrollBarCtrlCurPosSet(uint32_t guid, int32_t control, int32_t pos) {
  UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR);
  if (b != nullptr && pos >= 0 && pos <= b->max) b->curPos = pos;
}
void VkeUiScrollBarCtrlMaxPosSet(uint32_t guid, int32_t control, int32_t max) {
  if (UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR)) b->max = max;
}
void VkeUiScrollBarCtrlScrollDown(uint32_t guid, int32_t control) {
  UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR);
  if (b == nullptr) return;
  // The scroll state and the sound come before the position test, so a press at the end of the
  // range still gets both.
  b->nextScrollState = UI_PRESS_TIME;
  UiSoundPlay(UiGet(guid), b->chgSoundId);
  // Stepping goes up to max - 1: with max 5, 3 becomes 4 and 4 stays. A max of 1 would allow no
  // step under that rule, since 0 + 1 < 1 is false, so it has its own branch that goes straight to
  // 1.
  if (b->max == 1)
    b->curPos = 1;
  else if (b->curPos + 1 < b->max)
    ++b->curPos;
}
void VkeUiScrollBarCtrlScrollUp(uint32_t guid, int32_t control) {
  UiScrollBar_* b = Ctrl<UiScrollBar_>(guid, control, UI_CTRL_SCROLLBAR);
  if (b == nullptr) return;
  b->prevScrollState = UI_PRESS_TIME;
  UiSoundPlay(UiGet(guid), b->chgSoundId);
  // Stops at 0, and needs no special case for a max of 1, where 1 simply becomes 0.
  if (b->curPos > 0) --b->curPos;
}

int32_t VkeUiSpinCtrlCurSelGet(uint32_t guid, int32_t control) {
  const UiSpin_* s = Ctrl<UiSpin_>(guid, control, UI_CTRL_SPIN);
  return s != nullptr ? s->curSel : -1;
}
// With 4 options, 0 to 3 are accepted and any other value keeps the current selection. No sound is
// played.
void VkeUiSpinCtrlCurSelSet(uint32_t guid, int32_t control, int32_t option) {
  UiSpin_* s = Ctrl<UiSpin_>(guid, control, UI_CTRL_SPIN);
  if (s != nullptr && option >= 0 && option < s->optionCount) s->curSel = option;
}
// Replaces the text identifier of one option in the spin's own list, which is separate from the
// text reference set by VkeUiSpinCtrlTextSet.
void VkeUiSpinCtrlOptionSet(uint32_t guid, int32_t control, int32_t option, uint32_t text) {
  UiSpin_* s = Ctrl<UiSpin_>(guid, control, UI_CTRL_SPIN);
  if (s != nullptr && s->guidList != nullptr && option >= 0 && option < s->optionCount)
    s->guidList[option] = text;
}

// Takes no guid, because the default skins live in uiGlobals and not in one ui.
void VkeUiSkinDefaultSet(int32_t slot, uint32_t skin) {
  if (slot >= 0 && slot < UI_SKIN_DEFAULTS) uiGlobals.skinDefaults.skin[slot] = skin;
}
void VkeUiScreenOffsetSet(float x, float y) {
  UiScreenOffsetSet(x, y);
}
float VkeUiScreenOffsetXGet() {
  return UiScreenOffsetXGet();
}
float VkeUiScreenOffsetYGet() {
  return UiScreenOffsetYGet();
}
void VkeUiVolumeSet(float volume) {
  UiVolumeSet(volume);
}

// In a signature, the letters before '>' are the parameters in order and the letter after it is
// the result; a function that returns nothing has no '>'. Here g stands for an identifier, i for
// int32_t, f for float, a for an action pointer, s for a string and ? for bool. For example,
// "gii>i" fits VkeUiCtrlTabSet: identifier, control, tab, and the old tab as result. Change the
// string together with the function's parameters.
void VkiUiModuleRegister() {
// Builds both names from one word: Evolve binds VkeUiEvolve to the script name VkgUiEvolve.
// Renaming a function therefore renames its script global too.
#define UI_REG(name, sig) VkiScriptCallInReg(VkeUi##name, "VkgUi" #name, sig)
  UI_REG(ActionSet, "gaaa");
  UI_REG(DirActionSet, "gaaaa");
  UI_REG(Evolve, "g");
  UI_REG(Render, "g");
  UI_REG(CurTabGet, "g>i");
  UI_REG(CurTabSet, "gi");
  UI_REG(CtrlPosXGet, "gi>f");
  UI_REG(CtrlPosYGet, "gi>f");
  UI_REG(CtrlWidthGet, "gi>f");
  UI_REG(CtrlHeightGet, "gi>f");
  UI_REG(CtrlPosXSet, "gif");
  UI_REG(CtrlPosYSet, "gif");
  UI_REG(CtrlWidthSet, "gif");
  UI_REG(CtrlHeightSet, "gif");
  UI_REG(CtrlVisibleSet, "gi?");
  UI_REG(CtrlTabGet, "gi>i");
  UI_REG(CtrlTabSet, "gii>i");
  UI_REG(ButtonCtrlTextSet, "gig");
  UI_REG(ButtonCtrlMapSet, "gig");
  UI_REG(ButtonCtrlHoverSkinSet, "gig");
  UI_REG(LabelCtrlTextSet, "gig");
  UI_REG(LabelCtrlMapSet, "gig");
  UI_REG(SpinCtrlTextSet, "gig");
  UI_REG(ButtonCtrlOffsetXSet, "gif");
  UI_REG(ButtonCtrlStateDownSet, "gi");
  UI_REG(ButtonCtrlActionSet, "giia");
  UI_REG(SpinCtrlActionSet, "giiaa");
  UI_REG(ScrollBarCtrlActionSet, "giiaa");
  UI_REG(ImageCtrlMapSet, "gig");
  UI_REG(ListCtrlColWidthSet, "giif");
  UI_REG(ListCtrlColPaddingSet, "giif");
  UI_REG(ListCtrlColAlignSet, "giii");
  UI_REG(ListCtrlColTypeSet, "giii");
  UI_REG(ListCtrlColClipVLineSet, "gii?");
  UI_REG(ListCtrlColHasHighlightSet, "gii?");
  UI_REG(ListCtrlColHideVLineSet, "gii?");
  UI_REG(ListCtrlColItemSizeSet, "giiff");
  UI_REG(ListCtrlColOffsetSet, "giiff");
  UI_REG(ListCtrlColTextSet, "giig");
  UI_REG(ListCtrlColMapSet, "giig");
  UI_REG(ListCtrlCurSelGet, "gi>i");
  UI_REG(ListCtrlCurSelSet, "gii");
  UI_REG(ListCtrlCurSelNextSet, "gi");
  UI_REG(ListCtrlCurSelPrevSet, "gi");
  UI_REG(ListCtrlItemGet, "giii>g");
  UI_REG(ListCtrlItemSet, "giiig");
  UI_REG(ListCtrlStrCstmSet, "giiisi");
  UI_REG(ListCtrlStrDictSet, "giiigi");
  UI_REG(ScrollBarCtrlCurPosGet, "gi>i");
  UI_REG(ScrollBarCtrlCurPosSet, "gii");
  UI_REG(ScrollBarCtrlMaxPosSet, "gii");
  UI_REG(ScrollBarCtrlScrollDown, "gi");
  UI_REG(ScrollBarCtrlScrollUp, "gi");
  UI_REG(SpinCtrlCurSelGet, "gi>i");
  UI_REG(SpinCtrlCurSelSet, "gii");
  UI_REG(SpinCtrlOptionSet, "giig");
  UI_REG(SkinDefaultSet, "ig");
  UI_REG(ScreenOffsetSet, "ff");
  UI_REG(ScreenOffsetXGet, ">f");
  UI_REG(ScreenOffsetYGet, ">f");
  UI_REG(VolumeSet, "f");
#undef UI_REG
}
