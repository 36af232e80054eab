// The control procedures: what each control type does with each message.
#include <climits>
#include <initializer_list>

#include "Source/Shell/ShellMem.h"
#include "Source/Ui/UiLocal.h"

namespace {

// Counts a pressed-state timer down by the frame time, only while it runs.
void TimerRun(int32_t* timer) {
  // The last step may pass zero: 20000 left and a frame of 33000 give -13000. Users therefore have
  // to test for zero or below, not for zero alone.
  if (*timer <= 0) return;
  // The frame time is unsigned and is capped at INT32_MAX before the subtraction. The timer is at
  // least 1 here, so the result cannot overflow.
  const uint32_t ft = uiGlobals.frameTime;
  *timer -= ft > uint32_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(ft);
}

// Gives the skins consecutive default slots, so the order of the list decides which default each
// one gets. The calls below use 1 to 4 for buttons, 5 to 8 for lists, 9 to 21 for scroll bars and
// 22 to 30 for spins, the last of the 31 slots.
void DefaultSkins(std::initializer_list<int32_t> skinIds, int32_t firstSlot) {
  int32_t slot = firstSlot;
  for (int32_t id : skinIds) UiInitDefaultSkin(id, slot++);
}

// Also cleans up a partly built list, whose remaining row pointers are null from the zeroed
// allocation. The row count must still be the one the array was allocated with. Clearing the
// pointers keeps a later destroy message from freeing them twice.
void ListFree(UiList_* l) {
  for (int32_t i = 0; l->textGuidList != nullptr && i < l->rowCount; ++i) VkiShellMemFree(l->textGuidList[i]);
  VkiShellMemFree(l->textGuidList);
  VkiShellMemFree(l->columnList);
  l->textGuidList = nullptr;
  l->columnList = nullptr;
}

// Sizes come from the file: each row's cells and the row array are sized in 64 bits by the heap's
// own checked product; a failure leaves the list with no columns and no rows.
void ListAlloc(UiList_* l) {
  bool ok = true;
  if (l->columnCount > 0) {
    l->columnList =
        static_cast<UiListColumn_*>(VkiShellMemCalloc(uint32_t(l->columnCount), sizeof(UiListColumn_)));
    ok = l->columnList != nullptr;
  }
  if (ok && l->rowCount > 0) {
    l->textGuidList = static_cast<uint32_t**>(VkiShellMemCalloc(uint32_t(l->rowCount), sizeof(uint32_t*)));
    ok = l->textGuidList != nullptr;
    // Without columns the row pointers stay null; drawing does not read them, as its cell loop
    // runs columnCount times.
    for (int32_t i = 0; ok && i < l->rowCount && l->columnCount > 0; ++i) {
      l->textGuidList[i] =
          static_cast<uint32_t*>(VkiShellMemCalloc(uint32_t(l->columnCount), sizeof(uint32_t)));
      ok = l->textGuidList[i] != nullptr;
    }
  }
  if (!ok) {
    // The counts are cleared only after this call, which needs rowCount to find the rows already
    // allocated.
    ListFree(l);
    l->columnCount = 0;
    l->rowCount = 0;
    return;
  }
  for (int32_t c = 0; c < l->columnCount; ++c) {
    l->columnList[c].alignment = 4;  // centred vertically
    l->columnList[c].hasHighLight = 0;
  }
}

}  // namespace

// Pressing again before the timer runs out restarts the full time and still leads to a single
// callback.
void UiButtonPress(UiButton_* button) {
  button->timer = UI_PRESS_TIME;
  button->pressed = 1;
}

// Forms, labels and images keep no run-time state, so they answer only the render message and let
// init and destroy pass.
void UiFormProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  if (messageType == UI_MSG_RENDER) UiFormDraw(uiPtr, reinterpret_cast<UiForm_*>(objPtr));
}

void UiLabelProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  if (messageType == UI_MSG_RENDER) UiLabelDraw(uiPtr, reinterpret_cast<UiLabel_*>(objPtr));
}

void UiImageProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  if (messageType == UI_MSG_RENDER) UiImageDraw(uiPtr, reinterpret_cast<UiImage_*>(objPtr));
}

// A press fires once its timer has run out: at 0 exactly as well as below, so frame times that
// add up to the whole press time do not lose it.
void UiButtonProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  auto* b = reinterpret_cast<UiButton_*>(objPtr);
  switch (messageType) {
    case UI_MSG_ENTER:
      UiButtonPress(b);
      break;
    case UI_MSG_RENDER:
      UiButtonDraw(uiPtr, b);
      // The time comes off after drawing, so a new press is drawn at least once with its full
      // time, even when one frame lasts longer than the press. Only rendering moves the timer: a
      // pressed button that is not rendered keeps waiting.
      TimerRun(&b->timer);
      break;
    case UI_MSG_TICK:
      // The state is cleared before the event because the callback may unload the form and free
      // this button; nothing may touch it afterwards.
      if (b->pressed != 0 && b->timer <= 0) {
        b->timer = 0;
        b->pressed = 0;
        UiFireEvent(uiPtr, objPtr, 0, 0);
      }
      break;
    case UI_MSG_INIT:
      b->timer = 0;
      b->pressed = 0;
      b->actionDown[0] = b->actionDown[1] = nullptr;
      DefaultSkins({b->obj.skinId, b->activeSkinId, b->downSkinId, b->hoverSkinId}, 1);
      break;
    default:
      break;
  }
}

void UiSpinProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  auto* s = reinterpret_cast<UiSpin_*>(objPtr);
  switch (messageType) {
    case UI_MSG_LEFT:
      UiSoundPlay(uiPtr, s->chgSoundId);
      // The selection wraps: with three options, left from 0 goes to 2, and right from 2 goes to
      // 0. With no options it stays put, but the sound and the event still happen.
      if (s->optionCount > 0) s->curSel = s->curSel <= 0 ? s->optionCount - 1 : s->curSel - 1;
      s->curLeftState = UI_PRESS_TIME;
      // The event comes last, as its script may unload the form. Its first parameter tells the
      // direction, 0 for left and 1 for right.
      UiFireEvent(uiPtr, objPtr, 0, 0);
      break;
    case UI_MSG_RIGHT:
      UiSoundPlay(uiPtr, s->chgSoundId);
      if (s->optionCount > 0) s->curSel = s->curSel >= s->optionCount - 1 ? 0 : s->curSel + 1;
      s->curRightState = UI_PRESS_TIME;
      UiFireEvent(uiPtr, objPtr, 1, 0);
      break;
    case UI_MSG_RENDER:
      UiSpinDraw(uiPtr, s);
      TimerRun(&s->curLeftState);
      TimerRun(&s->curRightState);
      break;
    case UI_MSG_INIT:
      s->actionLeft[0] = s->actionLeft[1] = s->actionRight[0] = s->actionRight[1] = nullptr;
      DefaultSkins({s->obj.skinId}, 22);
      // Slots 23 to 26 serve the left button and 27 to 30 the right one, each in the order normal,
      // active, down, hover.
      DefaultSkins({s->leftSkinId, s->leftActiveSkinId, s->leftDownSkinId, s->leftHoverSkinId, s->rightSkinId,
                    s->rightActiveSkinId, s->rightDownSkinId, s->rightHoverSkinId},
                   23);
      s->curLeftState = s->curRightState = 0;
      s->curSel = 0;
      s->guidList = nullptr;
      // A failure here fails the form's load: a spin without its option list has nothing to show.
      if (s->optionCount > 0)
        s->guidList = static_cast<uint32_t*>(VkiShellMemCalloc(uint32_t(s->optionCount), sizeof(uint32_t)));
      break;
    case UI_MSG_DESTROY:
      VkiShellMemFree(s->guidList);
      s->guidList = nullptr;
      break;
    default:
      break;
  }
}

void UiListProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  auto* l = reinterpret_cast<UiList_*>(objPtr);
  switch (messageType) {
    case UI_MSG_RENDER:
      UiListDraw(uiPtr, l);
      break;
    case UI_MSG_INIT:
      DefaultSkins({l->obj.skinId, l->lineSkinId, l->rowSkinId, l->rowSkinAltId}, 5);
      l->curSel = 0;
      l->curScrollPos = 0;
      // The pointers are cleared before the counts are examined, so a destroy message finds null
      // and not stale values even when the early exit skips the allocation.
      l->columnList = nullptr;
      l->textGuidList = nullptr;
      if (l->columnCount < 0 || l->rowCount < 0) {
        l->columnCount = l->rowCount = 0;
        break;
      }
      ListAlloc(l);
      break;
    case UI_MSG_DESTROY:
      ListFree(l);
      break;
    default:
      break;
  }
}

// Only render and init have an effect here; navigation messages leave the position and the button
// states as they are.
void UiScrollBarProc(UiRec_* uiPtr, UiObj_* objPtr, int32_t messageType, void*) {
  auto* b = reinterpret_cast<UiScrollBar_*>(objPtr);
  switch (messageType) {
    case UI_MSG_RENDER:
      UiScrollBarDraw(uiPtr, b);
      TimerRun(&b->prevScrollState);
      TimerRun(&b->nextScrollState);
      break;
    case UI_MSG_INIT:
      b->prevScrollState = b->nextScrollState = 0;
      b->actionUp[0] = b->actionUp[1] = b->actionDown[0] = b->actionDown[1] = nullptr;
      DefaultSkins({b->obj.skinId}, 9);
      // Previous comes before next here, the reverse of the stored order: slots 10 to 13 are for
      // previous, 14 to 17 for next and 18 to 21 for the thumb.
      DefaultSkins({b->prevSkinId, b->prevActiveSkinId, b->prevDownSkinId, b->prevHoverSkinId, b->nextSkinId,
                    b->nextActiveSkinId, b->nextDownSkinId, b->nextHoverSkinId, b->thumbSkinId,
                    b->thumbActiveSkinId, b->thumbDownSkinId, b->thumbHoverSkinId},
                   10);
      break;
    default:
      break;
  }
}
