// The form and control records, the module-wide tables and the operations the module's files
// share.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/UiSkin/UiSkin.h"

constexpr uint32_t UI_IO_SIZE = 28;
constexpr uint32_t UI_OBJ_IO_SIZE = 44;
constexpr int32_t UI_CTRL_TYPES = 10;
constexpr int32_t UI_ACTION_SLOTS = 10;
constexpr int32_t UI_SKIN_DEFAULTS = 31;
constexpr int32_t UI_PRESS_TIME = 100000;  // microseconds of pressed look

enum UiCtrlType_ : int32_t {
  UI_CTRL_FORM = 1,
  UI_CTRL_BUTTON = 2,
  UI_CTRL_LABEL = 4,
  UI_CTRL_IMAGE = 5,
  UI_CTRL_LIST = 6,
  UI_CTRL_SPIN = 8,
  UI_CTRL_SCROLLBAR = 9,
};

enum UiMessage_ : int32_t {
  UI_MSG_DOWN = 0,
  UI_MSG_ENTER = 1,
  UI_MSG_LEFT = 2,
  UI_MSG_RENDER = 3,
  UI_MSG_RIGHT = 4,
  UI_MSG_UP = 5,
  UI_MSG_TAB_NEXT = 6,
  UI_MSG_TAB_PREV = 7,
  UI_MSG_INIT = 8,
  UI_MSG_DESTROY = 9,
  UI_MSG_TICK = 11,
};

// The header every control record begins with. Skin, text and sound fields ending in "Id" are
// reference indices into the form's reference list; fields ending in "Guid" are identifiers.
struct UiObj_ {
  int32_t id;        // passed to the form's script
  int32_t parentId;  // index in the form's control array; negative = none
  int32_t type;      // UiCtrlType_
  int32_t visible;
  UiRect_ size;  // left and top relative to the parent
  int32_t zOrder;
  int32_t tabOrder;
  int32_t skinId;
};

struct UiForm_ {
  UiObj_ obj;
};

struct UiButton_ {
  UiObj_ obj;
  int32_t textId;
  float textOffsetX, textOffsetY;
  float pad;  // kept left and right of the text
  int32_t dynWidth;
  uint32_t alignment;
  int32_t activeSkinId, downSkinId, hoverSkinId;
  int32_t timer;    // microseconds of pressed look left
  int32_t pressed;  // a press waits for its timer to run out
  void* actionDown[2];
};

struct UiLabel_ {
  UiObj_ obj;
  int32_t textId;
  float pad;
  int32_t dynWidth;
  uint32_t alignment;
};

struct UiImage_ {
  UiObj_ obj;
  uint32_t mapGuid;
  RwV2d uvPtr[2];  // stored, not used when drawing
};

struct UiListColumn_ {
  float width;
  uint32_t label;     // text identifier of the header cell
  uint32_t skinGuid;  // skin identifier of the header cell
  uint32_t alignment;
  int32_t hasHighLight;  // the selected row's cell gets the list's base skin behind its text
  float pad;
  int32_t type;  // 0 text cells, 1 image cells
  int32_t hideVLine;
  int32_t clipVLine;  // the column's line starts below the header
  float offsetX, offsetY, itemWidth, itemHeight;
};

struct UiList_ {
  UiObj_ obj;
  int32_t hasColHorLines;
  int32_t columnCount;
  float colHeight;
  int32_t rowCount;
  float rowHeight;
  int32_t headerSkinId;  // stored, not used when drawing
  int32_t lineSkinId, rowSkinAltId, rowSkinId, chgSoundId;
  int32_t curSel;
  int32_t curScrollPos;  // only the alternation of row skins depends on it
  UiListColumn_* columnList;
  uint32_t** textGuidList;  // rowCount rows of columnCount cell items
};

struct UiSpin_ {
  UiObj_ obj;
  int32_t optionCount;
  float leftWidth, rightWidth;
  int32_t leftSkinId, leftActiveSkinId, leftDownSkinId, leftHoverSkinId;
  int32_t rightSkinId, rightActiveSkinId, rightDownSkinId, rightHoverSkinId;
  int32_t textId;     // the caption
  float textOffsetX;  // its absolute value is the caption's width
  uint32_t alignment;
  int32_t chgSoundId;
  int32_t curSel;
  uint32_t* guidList;  // optionCount text identifiers
  int32_t curLeftState, curRightState;
  void* actionLeft[2];
  void* actionRight[2];
};

struct UiScrollBar_ {
  UiObj_ obj;
  int32_t curPos;
  int32_t max;  // number of positions
  float barSize, buttonSize, thumbWidth, thumbHeight;
  int32_t nextSkinId, nextActiveSkinId, nextDownSkinId, nextHoverSkinId;
  int32_t prevSkinId, prevActiveSkinId, prevDownSkinId, prevHoverSkinId;
  int32_t thumbSkinId, thumbActiveSkinId, thumbDownSkinId, thumbHoverSkinId;
  int32_t orientation;  // stored; the bar is always laid out vertically
  int32_t chgSoundId;
  int32_t prevScrollState, nextScrollState;
  void* actionUp[2];
  void* actionDown[2];
};

struct UiRec_ {
  VkeObjHdrRec_ hdr;
  uint32_t guidState;
  int32_t callbackScriptId;
  int32_t tabChangeSoundId;
  int32_t objCount;
  UiObj_** objList;  // in stored order
  int32_t currentTab;
  int32_t tabCount;
  int32_t* renderList;  // indices into objList, first drawn first
};

using UiCtrlProc_ = void (*)(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);

struct UiCtrlProcList_ {
  UiCtrlProc_ proc[UI_CTRL_TYPES];
};
struct UiActionRec_ {
  void* action[UI_ACTION_SLOTS];  // input action handles by message number
};
struct UiSkinDefaultRec_ {
  uint32_t skin[UI_SKIN_DEFAULTS];  // skin identifiers, 0 = none
};

// One set for every form.
struct UiGlobalsRec_ {
  UiCtrlProcList_ globalCtrlProc;
  UiActionRec_ globalAction;
  UiSkinDefaultRec_ skinDefaults;
  float globalOffsetX, globalOffsetY;
  float globalVolume;
  uint32_t frameTime;  // microseconds, read once per form drawing
};
extern UiGlobalsRec_ uiGlobals;

// Null unless the identifier names a loaded form.
UiRec_* UiGet(uint32_t guid);
// The control of that index when it is of that type (0: any type), else null.
UiObj_* UiCtrlGet(const UiRec_* ui, int32_t index, int32_t type);
// The procedure of a valid control type, else null.
UiCtrlProc_ UiProcGet(int32_t type);

// The identifier at a reference index when it names a loaded member, else 0.
uint32_t UiRefGet(const UiRec_* ui, int32_t index);
void UiFireEvent(UiRec_* uiPtr, const UiObj_* currentObjPtr, int32_t param1, int32_t param2);
void UiSoundPlay(const UiRec_* ui, int32_t soundId);
// What plays the sounds (the audio module's flat play; tests put a recorder in); null restores it.
using UiSoundPlayFn = int32_t (*)(uint32_t guid, float volume, float pitch, float pan);
UiSoundPlayFn UiSoundPlaySet(UiSoundPlayFn fn);
// While the form loads: an empty skin slot gets the default of its default slot.
void UiInitDefaultSkin(int32_t skinId, int32_t slot);
float CalcScreenLeft(const UiObj_* obj, const UiRec_* ui);
float CalcScreenTop(const UiObj_* obj, const UiRec_* ui);
void UiScreenOffsetSet(float x, float y);
float UiScreenOffsetXGet();
float UiScreenOffsetYGet();
void UiVolumeSet(float vol);

void UiEvolve(UiRec_* ui);
void UiRender(UiRec_* ui);

// Presses: the pressed look, then the button's callback at the first tick after it ran out.
void UiButtonPress(UiButton_* button);

// ===================== Procedures (UiProc.cpp)
void UiFormProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiButtonProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiLabelProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiImageProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiListProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiSpinProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);
void UiScrollBarProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void* paramPtr);

// ===================== Drawing of each control (UiDraw.cpp, UiDrawList.cpp)
void UiFormDraw(const UiRec_* ui, const UiForm_* form);
void UiButtonDraw(const UiRec_* ui, const UiButton_* button);
void UiLabelDraw(const UiRec_* ui, const UiLabel_* label);
void UiImageDraw(const UiRec_* ui, const UiImage_* image);
void UiListDraw(const UiRec_* ui, const UiList_* list);
void UiSpinDraw(const UiRec_* ui, const UiSpin_* spin);
void UiScrollBarDraw(const UiRec_* ui, const UiScrollBar_* bar);
UiRect_ UiScreenRect(const UiRec_* ui, const UiObj_* obj);
// The skin of that reference index over the rectangle, when it resolves.
void UiSkinDraw(const UiRec_* ui, int32_t skinId, const UiRect_& rect);
// The text's y by the placement rule: its top less (0.5 + a tenth of its height), truncated.
int32_t UiTextPlaceY(uint32_t text, float top);
