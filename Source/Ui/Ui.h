// The user-interface module: menu forms of controls (frame, buttons, labels, images, lists, spins,
// scroll bars) drawn with skins and texts, navigated through input actions, scripted by the form's
// callback. "control" below is an index into the form's control array; operations on a form that
// is not loaded, on an index out of range or on a control of another type do nothing, and getters
// then answer what their comment says.
#pragma once

#include <cstdint>

void VkiUiModuleBoot();
void VkiUiModuleQuit();
void VkiUiModuleRegister();

// Tab next, tab previous and enter actions (up, down, left, right for the other), stored only when
// the first argument names no loaded member.
void VkeUiActionSet(uint32_t guid, void* tabNext, void* tabPrev, void* enter);
void VkeUiDirActionSet(uint32_t guid, void* up, void* down, void* left, void* right);
void VkeUiEvolve(uint32_t guid);
void VkeUiRender(uint32_t guid);
int32_t VkeUiCurTabGet(uint32_t guid);  // -1
void VkeUiCurTabSet(uint32_t guid, int32_t tab);
// Parent-relative left and top, width and height; -1.0.
float VkeUiCtrlPosXGet(uint32_t guid, int32_t control);
float VkeUiCtrlPosYGet(uint32_t guid, int32_t control);
float VkeUiCtrlWidthGet(uint32_t guid, int32_t control);
float VkeUiCtrlHeightGet(uint32_t guid, int32_t control);
void VkeUiCtrlPosXSet(uint32_t guid, int32_t control, float value);
void VkeUiCtrlPosYSet(uint32_t guid, int32_t control, float value);
void VkeUiCtrlWidthSet(uint32_t guid, int32_t control, float value);
void VkeUiCtrlHeightSet(uint32_t guid, int32_t control, float value);
void VkeUiCtrlVisibleSet(uint32_t guid, int32_t control, bool visible);
int32_t VkeUiCtrlTabGet(uint32_t guid, int32_t control);               // -1
int32_t VkeUiCtrlTabSet(uint32_t guid, int32_t control, int32_t tab);  // the previous; -1
// These replace the form's reference-list entry the control's field names: every control using
// that entry sees the change.
void VkeUiButtonCtrlTextSet(uint32_t guid, int32_t control, uint32_t text);
void VkeUiButtonCtrlMapSet(uint32_t guid, int32_t control, uint32_t skin);
void VkeUiButtonCtrlHoverSkinSet(uint32_t guid, int32_t control, uint32_t skin);
void VkeUiLabelCtrlTextSet(uint32_t guid, int32_t control, uint32_t text);
void VkeUiLabelCtrlMapSet(uint32_t guid, int32_t control, uint32_t skin);
void VkeUiSpinCtrlTextSet(uint32_t guid, int32_t control, uint32_t text);
void VkeUiButtonCtrlOffsetXSet(uint32_t guid, int32_t control, float offset);
void VkeUiButtonCtrlStateDownSet(uint32_t guid, int32_t control);
// Action handles kept in entry 0 or 1 of the control's pairs; nothing reads them.
void VkeUiButtonCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* action);
void VkeUiSpinCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* left, void* right);
void VkeUiScrollBarCtrlActionSet(uint32_t guid, int32_t control, int32_t entry, void* up, void* down);
void VkeUiImageCtrlMapSet(uint32_t guid, int32_t control, uint32_t map);
// List columns (no reference is taken for the header text and skin).
void VkeUiListCtrlColWidthSet(uint32_t guid, int32_t control, int32_t column, float width);
void VkeUiListCtrlColPaddingSet(uint32_t guid, int32_t control, int32_t column, float pad);
void VkeUiListCtrlColAlignSet(uint32_t guid, int32_t control, int32_t column, int32_t alignment);
void VkeUiListCtrlColTypeSet(uint32_t guid, int32_t control, int32_t column, int32_t type);
void VkeUiListCtrlColClipVLineSet(uint32_t guid, int32_t control, int32_t column, bool on);
void VkeUiListCtrlColHasHighlightSet(uint32_t guid, int32_t control, int32_t column, bool on);
void VkeUiListCtrlColHideVLineSet(uint32_t guid, int32_t control, int32_t column, bool on);
void VkeUiListCtrlColItemSizeSet(uint32_t guid, int32_t control, int32_t column, float width, float height);
void VkeUiListCtrlColOffsetSet(uint32_t guid, int32_t control, int32_t column, float x, float y);
void VkeUiListCtrlColTextSet(uint32_t guid, int32_t control, int32_t column, uint32_t text);
void VkeUiListCtrlColMapSet(uint32_t guid, int32_t control, int32_t column, uint32_t skin);
int32_t VkeUiListCtrlCurSelGet(uint32_t guid, int32_t control);  // -1
void VkeUiListCtrlCurSelSet(uint32_t guid, int32_t control, int32_t row);
void VkeUiListCtrlCurSelNextSet(uint32_t guid, int32_t control);
void VkeUiListCtrlCurSelPrevSet(uint32_t guid, int32_t control);
uint32_t VkeUiListCtrlItemGet(uint32_t guid, int32_t control, int32_t row, int32_t column);  // 0
void VkeUiListCtrlItemSet(uint32_t guid, int32_t control, int32_t row, int32_t column, uint32_t item);
void VkeUiListCtrlStrCstmSet(uint32_t guid, int32_t control, int32_t row, int32_t column, const char* string,
                             int32_t style);
void VkeUiListCtrlStrDictSet(uint32_t guid, int32_t control, int32_t row, int32_t column, uint32_t dict,
                             int32_t stringIndex);
int32_t VkeUiScrollBarCtrlCurPosGet(uint32_t guid, int32_t control);  // 0
void VkeUiScrollBarCtrlCurPosSet(uint32_t guid, int32_t control, int32_t pos);
void VkeUiScrollBarCtrlMaxPosSet(uint32_t guid, int32_t control, int32_t max);
void VkeUiScrollBarCtrlScrollDown(uint32_t guid, int32_t control);
void VkeUiScrollBarCtrlScrollUp(uint32_t guid, int32_t control);
int32_t VkeUiSpinCtrlCurSelGet(uint32_t guid, int32_t control);  // -1
void VkeUiSpinCtrlCurSelSet(uint32_t guid, int32_t control, int32_t option);
void VkeUiSpinCtrlOptionSet(uint32_t guid, int32_t control, int32_t option, uint32_t text);
// A default skin for slot 0 to 30; it reaches forms loaded afterwards.
void VkeUiSkinDefaultSet(int32_t slot, uint32_t skin);
void VkeUiScreenOffsetSet(float x, float y);
float VkeUiScreenOffsetXGet();
float VkeUiScreenOffsetYGet();
void VkeUiVolumeSet(float volume);
