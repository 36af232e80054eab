// Drawing a form: its render state, then each visible control in render-list order, and the
// drawing of the frame, labels, buttons, images, spins and scroll bars.
#include <climits>
#include <cmath>
#include <initializer_list>

#include "Base/Saturate.h"
#include "Source/Clock/Clock.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Text/Text.h"
#include "Source/Ui/UiLocal.h"

namespace {

// Draws a form by setting its render state and then calling the callback of each visible control,
// in render-list order. The draw functions below turn parent-relative positions into screen
// rectangles, choose a skin by state and focus, and place the text. Skins are drawn before the
// text that belongs on them. Missing skins and texts are left out, and the rest of the control is
// still drawn.
constexpr uint32_t kWrap = 1;  // texture addressing: wrap

// Goes through VkSatS32 because a plain cast of a float that int32_t cannot hold is undefined.
int32_t Trunc(float v) {
  return VkSatS32(v);
}

// The first of the skins that resolves, or 0.
uint32_t SkinPick(const UiRec_* ui, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    // INT32_MIN is the marker StateSkin and the scroll bar's thumb put in place of a skin whose
    // state is off.
    if (id == INT32_MIN) continue;  // a choice that does not apply
    if (uint32_t guid = UiRefGet(ui, id)) return guid;
  }
  return 0;
}

// Compares tab orders, not control indices, so controls with the same tabOrder have the focus
// together.
bool Focused(const UiRec_* ui, const UiObj_* obj) {
  return obj->tabOrder == ui->currentTab;
}

// The down skin while the timer runs, the active one with the focus, then the base one.
uint32_t StateSkin(const UiRec_* ui, int32_t timer, bool focus, int32_t down, int32_t active, int32_t base) {
  // A missing skin falls through to the next: with the timer running and the focus on, an
  // unresolved down skin gives the active one, and then the base.
  return SkinPick(ui, {timer > 0 ? down : INT32_MIN, focus ? active : INT32_MIN, base});
}

void SkinAt(uint32_t skin, const UiRect_& r) {
  if (skin != 0) UiSkinRender(skin, &r);
}

void TextPlace(uint32_t text, float w, float h, uint32_t alignment, float x, float top) {
  VkeTextAreaSet(text, Trunc(w), Trunc(h), alignment & TEXT_LAYOUT_BITS);
  VkeTextPosSet(text, Trunc(x), UiTextPlaceY(text, top));
}

}  // namespace

UiRect_ UiScreenRect(const UiRec_* ui, const UiObj_* obj) {
  return {CalcScreenLeft(obj, ui), CalcScreenTop(obj, ui), obj->size.width, obj->size.height};
}

void UiSkinDraw(const UiRec_* ui, int32_t skinId, const UiRect_& rect) {
  SkinAt(UiRefGet(ui, skinId), rect);
}

int32_t UiTextPlaceY(uint32_t text, float top) {
  const float h = static_cast<float>(VkeTextHeightMaxGet(text));
  // Raises the text by half a unit plus a tenth of its height: a height of 20 and a top of 100
  // give 97.5 before conversion.
  return Trunc(top - (0.5f + 0.1f * h));
}

// The render state's cache answers "no value" for texture addressing, so wrap stays set for
// what the pass draws next.
void UiRender(UiRec_* ui) {
  VkeRenderStateSet(ui->guidState);
  // Read after the form's state is set, so the value put back at the end is that state's and not
  // the previous form's.
  const uint32_t saved = VkeRenderStateCurrGet(2);
  VkeRenderStateCurrSet(2, kWrap);
  // Stored once before the loop, so all callbacks of this pass share one frame time.
  uiGlobals.frameTime = VkiClockFrameTimeGet();
  for (int32_t i = 0; i < ui->objCount; ++i) {
    // The loop counts drawing positions; renderList maps each to a control index and must hold
    // valid ones, as no range test is made here.
    UiObj_* obj = ui->objList[ui->renderList[i]];
    UiCtrlProc_ proc = UiProcGet(obj->type);
    if (obj->visible == 0 || proc == nullptr) continue;
    UiObj_* parent = obj->parentId >= 0 ? ui->objList[obj->parentId] : nullptr;
    proc(ui, obj, UI_MSG_RENDER, parent);
  }
  if (saved != RENDERSTATE_VALUE_NONE) VkeRenderStateCurrSet(2, saved);
}

void UiFormDraw(const UiRec_* ui, const UiForm_* form) {
  UiSkinDraw(ui, form->obj.skinId, UiScreenRect(ui, &form->obj));
}

void UiLabelDraw(const UiRec_* ui, const UiLabel_* label) {
  UiRect_ r = UiScreenRect(ui, &label->obj);
  const float l = r.left, t = r.top, w = r.width, h = r.height;
  const uint32_t text = UiRefGet(ui, label->textId);
  if (text != 0) TextPlace(text, w, h, label->alignment, l + label->pad, t);
  if (text != 0 && label->dynWidth != 0) {
    // The skin shrinks or grows to the text with the pad on both sides: a text 80 wide with a pad
    // of 4 gives a width of 88.
    const float width = static_cast<float>(VkeTextWidthMaxGet(text)) + label->pad;
    if (label->alignment & TEXT_ALIGN_RIGHT) r.left += w - width;
    r.width = width + label->pad;
  }
  UiSkinDraw(ui, label->obj.skinId, r);
  if (text != 0) VkeTextRender(text);
}

void UiButtonDraw(const UiRec_* ui, const UiButton_* b) {
  const uint32_t skin =
      StateSkin(ui, b->timer, Focused(ui, &b->obj), b->downSkinId, b->activeSkinId, b->obj.skinId);
  UiRect_ r = UiScreenRect(ui, &b->obj);
  const float l = r.left, t = r.top, w = r.width, h = r.height;
  const uint32_t text = UiRefGet(ui, b->textId);
  if (text != 0 && b->dynWidth != 0) {
    const float width = static_cast<float>(VkeTextWidthMaxGet(text));
    // The text area starts one pad in and keeps the full width w. With l 100, w 200, pad 5 and a
    // text 80 wide, the skin spans 220 to 310 and the text 225 to 305, before any text offset.
    if (b->alignment & TEXT_ALIGN_RIGHT) r.left += w - width;
    r.width = width + 2.0f * b->pad;
  }
  SkinAt(skin, r);
  if (text == 0) return;
  TextPlace(text, w, h, b->alignment, l + b->pad + b->textOffsetX, t + b->textOffsetY);
  VkeTextRender(text);
}

void UiImageDraw(const UiRec_* ui, const UiImage_* image) {
  // mapGuid is already an identifier, so it is not looked up through the form's references as
  // skins and texts are.
  if (image->mapGuid == 0) return;
  const UiRect_ r = UiScreenRect(ui, &image->obj);
  const RwRect rect = {Trunc(r.left), Trunc(r.top), Trunc(r.width), Trunc(r.height)};
  VkeMapRectFit(image->mapGuid, &rect);
  VkeMapRender(image->mapGuid);
}

void UiSpinDraw(const UiRec_* ui, const UiSpin_* s) {
  const bool focus = Focused(ui, &s->obj);
  const UiRect_ r = UiScreenRect(ui, &s->obj);
  const float l = r.left, t = r.top, w = r.width, h = r.height;
  SkinAt(StateSkin(ui, s->curLeftState, focus, s->leftDownSkinId, s->leftActiveSkinId, s->leftSkinId),
         {l, t, s->leftWidth, h});
  SkinAt(StateSkin(ui, s->curRightState, focus, s->rightDownSkinId, s->rightActiveSkinId, s->rightSkinId),
         {l + w - s->rightWidth, t, s->rightWidth, h});
  // The selection is checked against the list on each draw; an invalid one leaves the option text
  // out, but the caption is still drawn.
  if (s->optionCount > 0 && s->guidList != nullptr && s->curSel >= 0 && s->curSel < s->optionCount) {
    const uint32_t option = s->guidList[s->curSel];
    if (option != 0) {
      TextPlace(option, w, h, s->alignment, l, t);
      VkeTextRender(option);
    }
  }
  const uint32_t caption = UiRefGet(ui, s->textId);
  if (caption == 0) return;
  const uint32_t base = UiRefGet(ui, s->obj.skinId);
  // The base skin serves as a backdrop for the caption and shows only with the focus. Its extra 20
  // units leave 10 on each side of the text, matching the 10 added to the text position below.
  if (focus && base != 0)
    SkinAt(base, {l + s->textOffsetX, t, 20.0f + static_cast<float>(VkeTextWidthMaxGet(caption)), h});
  // The offset gives both position and width: at -120 the caption starts at l - 110 in an area 120
  // wide.
  TextPlace(caption, std::fabs(s->textOffsetX), h, TEXT_ALIGN_CENTRE_Y, l + 10.0f + s->textOffsetX, t);
  VkeTextRender(caption);
}

// Laid out vertically whatever the orientation says: the track, the two end buttons, the thumb.
void UiScrollBarDraw(const UiRec_* ui, const UiScrollBar_* b) {
  const bool focus = Focused(ui, &b->obj);
  const UiRect_ r = UiScreenRect(ui, &b->obj);
  const float l = r.left, t = r.top, w = r.width, h = r.height, bs = b->buttonSize;
  UiSkinDraw(ui, b->obj.skinId, {l + (w - b->barSize) * 0.5f, t + bs, b->barSize, h - 2.0f * bs});
  SkinAt(StateSkin(ui, b->prevScrollState, focus, b->prevDownSkinId, b->prevActiveSkinId, b->prevSkinId),
         {l, t, w, bs});
  SkinAt(StateSkin(ui, b->nextScrollState, focus, b->nextDownSkinId, b->nextActiveSkinId, b->nextSkinId),
         {l, t + h - bs, w, bs});
  // With no positions there is no thumb, but the track and end buttons are already drawn.
  if (b->max == 0) return;
  const float travel = h - 2.0f * bs - b->thumbHeight;
  float offset;
  // One position would divide by zero below, so the thumb goes to one end or the other.
  if (b->max == 1)
    offset = b->curPos == 1 ? travel : 0.0f;
  else
    offset = travel * static_cast<float>(b->curPos) / static_cast<float>(b->max - 1);
  // With h 100, buttons of 10 and a thumb of 20, travel is 60; position 2 of 5 gives an offset of
  // 30 and a thumb top at t + 40. The last position, 4, ends the thumb exactly at the lower
  // button.
  SkinAt(SkinPick(ui, {focus ? b->thumbActiveSkinId : INT32_MIN, b->thumbSkinId}),
         {l + (w - b->thumbWidth) * 0.5f, t + offset + bs, b->thumbWidth, b->thumbHeight});
}
