// Loading and unloading forms (module 54): the form record, the render list and the controls,
// each read field by field into its host record and sent its init message.
#include <cstddef>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Ui/UiLocal.h"
#include "Source/World/World.h"

namespace {

// The form record in stored order: seven words, which make up the 28 bytes of UI_IO_SIZE. The
// guidRttiId and guidStateId fields hold reference indices, not identifiers, until UiCreate
// resolves them.
struct UiIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId, guidStateId, callbackScriptId, tabChangeSoundId, objCount, tabCount;
};

// Stored record size and host record size by control type; 0 for the types that do not exist.
constexpr uint32_t kRecSize[UI_CTRL_TYPES] = {0, 44, 80, 0, 60, 64, 84, 0, 104, 124};
// Host records are larger than stored ones where a control keeps run-time state such as timers,
// selections and allocated lists. Both tables are indexed by control type and must have their
// zeros in the same places, since TypeValid tests only the stored sizes.
constexpr uint32_t kMemSize[UI_CTRL_TYPES] = {
    0, sizeof(UiForm_), sizeof(UiButton_),   0, sizeof(UiLabel_), sizeof(UiImage_), sizeof(UiList_),
    0, sizeof(UiSpin_), sizeof(UiScrollBar_)};

// The type is unsigned here, so a negative stored value becomes a large number and fails the range
// test before it can index the table.
bool TypeValid(uint32_t type) {
  return type < UI_CTRL_TYPES && kRecSize[type] != 0;
}

// Reads the 11 words, 44 bytes, that every control record begins with. The order of the reads is
// the file layout, here and in the readers below, so moving a line shifts every field after it.
void ObjRead(BeReader& r, UiObj_* o) {
  o->id = r.S32();
  o->parentId = r.S32();
  o->type = r.S32();
  o->visible = r.S32();
  o->size.left = r.F32();
  o->size.top = r.F32();
  o->size.width = r.F32();
  o->size.height = r.F32();
  o->zOrder = r.S32();
  o->tabOrder = r.S32();
  o->skinId = r.S32();
}

void ButtonRead(BeReader& r, UiButton_* b) {
  b->textId = r.S32();
  b->textOffsetX = r.F32();
  b->textOffsetY = r.F32();
  b->pad = r.F32();
  b->dynWidth = r.S32();
  b->alignment = r.U32();
  b->activeSkinId = r.S32();
  b->downSkinId = r.S32();
  b->hoverSkinId = r.S32();
}

void LabelRead(BeReader& r, UiLabel_* l) {
  l->textId = r.S32();
  l->pad = r.F32();
  l->dynWidth = r.S32();
  l->alignment = r.U32();
}

void ImageRead(BeReader& r, UiImage_* i) {
  i->mapGuid = r.U32();
  i->uvPtr[0] = r.V2d<RwV2d>();
  i->uvPtr[1] = r.V2d<RwV2d>();
}

// Only the ten stored words are read. Selection, scroll position and the column and cell arrays
// are set up by the init message, which sizes the arrays from the counts read here.
void ListRead(BeReader& r, UiList_* l) {
  l->hasColHorLines = r.S32();
  l->columnCount = r.S32();
  l->colHeight = r.F32();
  l->rowCount = r.S32();
  l->rowHeight = r.F32();
  l->headerSkinId = r.S32();
  l->lineSkinId = r.S32();
  l->rowSkinAltId = r.S32();
  l->rowSkinId = r.S32();
  l->chgSoundId = r.S32();
}

void SpinRead(BeReader& r, UiSpin_* s) {
  s->optionCount = r.S32();
  s->leftWidth = r.F32();
  s->rightWidth = r.F32();
  // The pointer list spells out the stored order: four left skins, four right skins, then the
  // caption. A field added to the host record must not be added here unless the file holds it.
  for (int32_t* f :
       {&s->leftSkinId, &s->leftActiveSkinId, &s->leftDownSkinId, &s->leftHoverSkinId, &s->rightSkinId,
        &s->rightActiveSkinId, &s->rightDownSkinId, &s->rightHoverSkinId, &s->textId})
    *f = r.S32();
  s->textOffsetX = r.F32();
  s->alignment = r.U32();
  s->chgSoundId = r.S32();
}

void ScrollBarRead(BeReader& r, UiScrollBar_* b) {
  b->curPos = r.S32();
  b->max = r.S32();
  b->barSize = r.F32();
  b->buttonSize = r.F32();
  b->thumbWidth = r.F32();
  b->thumbHeight = r.F32();
  // Next skins are stored before previous ones, and the orientation and the sound follow the thumb
  // skins, so they share the loop.
  for (int32_t* f :
       {&b->nextSkinId, &b->nextActiveSkinId, &b->nextDownSkinId, &b->nextHoverSkinId, &b->prevSkinId,
        &b->prevActiveSkinId, &b->prevDownSkinId, &b->prevHoverSkinId, &b->thumbSkinId, &b->thumbActiveSkinId,
        &b->thumbDownSkinId, &b->thumbHoverSkinId, &b->orientation, &b->chgSoundId})
    *f = r.S32();
}

// The caller must have allocated the record for this same type, since the casts write past the
// common header. A form control has nothing beyond that header and falls to the default.
void BodyRead(BeReader& r, UiObj_* o, uint32_t type) {
  switch (type) {
    case UI_CTRL_BUTTON:
      ButtonRead(r, reinterpret_cast<UiButton_*>(o));
      break;
    case UI_CTRL_LABEL:
      LabelRead(r, reinterpret_cast<UiLabel_*>(o));
      break;
    case UI_CTRL_IMAGE:
      ImageRead(r, reinterpret_cast<UiImage_*>(o));
      break;
    case UI_CTRL_LIST:
      ListRead(r, reinterpret_cast<UiList_*>(o));
      break;
    case UI_CTRL_SPIN:
      SpinRead(r, reinterpret_cast<UiSpin_*>(o));
      break;
    case UI_CTRL_SCROLLBAR:
      ScrollBarRead(r, reinterpret_cast<UiScrollBar_*>(o));
      break;
    default:
      break;
  }
}

bool CountNegative(const UiObj_* o) {
  if (o->type == UI_CTRL_LIST) {
    const auto* l = reinterpret_cast<const UiList_*>(o);
    return l->rowCount < 0 || l->columnCount < 0;
  }
  return o->type == UI_CTRL_SPIN && reinterpret_cast<const UiSpin_*>(o)->optionCount < 0;
}

// Controls [0, inited) have had their init message and get their destroy message first.
void UiFree(UiRec_* ui, int32_t inited) {
  // A load that failed midway leaves null slots in the array, which are skipped. The object count
  // stays 0 until both arrays exist, so a failed array allocation never gets indexed here.
  for (int32_t i = 0; ui->objList != nullptr && i < ui->objCount; ++i) {
    UiObj_* o = ui->objList[i];
    if (o == nullptr) continue;
    // The destroy message comes before the record is freed because the handlers release the arrays
    // the record points to.
    if (i < inited) UiProcGet(o->type)(ui, o, UI_MSG_DESTROY, nullptr);
    VkiShellMemFree(o);
  }
  VkiShellMemFree(ui->objList);
  VkiShellMemFree(ui->renderList);
  VkiShellMemFree(ui);
}

// Returns 0 so that UiCreate can log, clean up and report failure in one statement. A null form
// means nothing was allocated yet.
uint32_t Fail(UiRec_* ui, int32_t inited, const char* why, int32_t at) {
  VkLog(VK_LOG_ERROR, "ui form %04x: %s (at %d)\n", VkiWorldMbrCurGuidGet(), why, at);
  if (ui != nullptr) UiFree(ui, inited);
  return 0;
}

// Every render-list entry and parent names a control, and each parent chain ends.
int32_t IndicesCheck(const UiRec_* ui, const char** why) {
  // Upper bounds of all parents are checked in this first pass, so the second can follow any chain
  // without leaving the array. A negative parent is valid and ends a chain.
  for (int32_t i = 0; i < ui->objCount; ++i) {
    if (ui->renderList[i] < 0 || ui->renderList[i] >= ui->objCount) {
      *why = "render-list entry outside the controls";
      return i;
    }
    if (ui->objList[i]->parentId >= ui->objCount) {
      *why = "parent outside the controls";
      return i;
    }
  }
  for (int32_t i = 0; i < ui->objCount; ++i) {
    int32_t p = ui->objList[i]->parentId, steps = 0;
    // A chain without a cycle visits each control at most once, so it ends within objCount steps.
    // With two controls that are each other's parent, p is still 0 or 1 when the steps run out,
    // and the form is refused.
    for (; p >= 0 && steps <= ui->objCount; ++steps) p = ui->objList[p]->parentId;
    if (p >= 0) {
      *why = "parent chain with a cycle";
      return i;
    }
  }
  return -1;
}

// A control: its outer type, then its record, whose own type must repeat it. Returns the control
// (already in the array) or null with *why set.
UiObj_* CtrlRead(BeReader& r, const char** why) {
  const uint32_t outer = r.U32();
  if (!r.Ok()) {
    *why = "control type cut short";
    return nullptr;
  }
  if (!TypeValid(outer)) {
    *why = "unknown control type";
    return nullptr;
  }
  // The outer type picks the allocation size, so it has to be validated first. Zeroed memory gives
  // the fields that are not stored a defined value.
  auto* o = static_cast<UiObj_*>(VkiShellMemCalloc(1, kMemSize[outer]));
  if (o == nullptr) {
    *why = "no memory for a control";
    return nullptr;
  }
  ObjRead(r, o);
  BodyRead(r, o, outer);
  if (!r.Ok())
    *why = "control record cut short";
  else if (CountNegative(o))
    *why = "negative count of rows, columns or options";
  else if (o->type != static_cast<int32_t>(outer))
    *why = "control type differs from its record's";
  else
    return o;
  VkiShellMemFree(o);
  return nullptr;
}

// Reads the form record, then the render list, then the controls one by one, and returns the
// number of bytes consumed, or 0 on failure. Each failure after the form is allocated passes Fail
// the number of controls that had their init message.
uint32_t UiCreate(RwStream* stream) {
  BeStreamReader r(stream);
  UiIoRec_ io;
  io.guidObj = r.U32();
  io.guidRttiId = r.S32();
  io.guidStateId = r.S32();
  io.callbackScriptId = r.S32();
  io.tabChangeSoundId = r.S32();
  io.objCount = r.S32();
  io.tabCount = r.S32();
  if (!r.Ok()) return Fail(nullptr, 0, "form record cut short", 0);
  if (io.objCount < 0) return Fail(nullptr, 0, "negative control count", io.objCount);
  // Each control takes at least its type word and a header.
  const uint64_t least = UI_IO_SIZE + uint64_t(io.objCount) * (4 + 4 + UI_OBJ_IO_SIZE);
  // Checked before any allocation, so a count from the file cannot ask for more memory than its
  // contents justify. Ten controls need 28 + 10 * (4 + 4 + 44) = 548 bytes; the second 4 is the
  // render-list entry. The 64-bit product cannot wrap for a 32-bit count.
  if (least > VkiWorldMbrIoCbBytesLeftGet())
    return Fail(nullptr, 0, "more controls than the file holds", io.objCount);
  auto* ui = static_cast<UiRec_*>(VkiShellMemCalloc(1, sizeof(UiRec_)));
  if (ui == nullptr) return Fail(nullptr, 0, "no memory for the form", 0);
  ui->hdr.module = VKE_MODULE_ID_UI;
  ui->hdr.guidObj = io.guidObj;
  ui->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  ui->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  ui->callbackScriptId = io.callbackScriptId;
  ui->tabChangeSoundId = io.tabChangeSoundId;
  ui->tabCount = io.tabCount;
  // A form without controls is accepted: both arrays stay null and the loops over the controls do
  // not run.
  if (io.objCount > 0) {
    ui->renderList = static_cast<int32_t*>(VkiShellMemCalloc(uint32_t(io.objCount), sizeof(int32_t)));
    ui->objList = static_cast<UiObj_**>(VkiShellMemCalloc(uint32_t(io.objCount), sizeof(UiObj_*)));
    if (ui->renderList == nullptr || ui->objList == nullptr)
      return Fail(ui, 0, "no memory for the controls", 0);
    ui->objCount = io.objCount;
    r.S32Array(ui->renderList, size_t(io.objCount));
    if (!r.Ok()) return Fail(ui, 0, "render list cut short", 0);
  }
  for (int32_t i = 0; i < ui->objCount; ++i) {
    const char* why = nullptr;
    ui->objList[i] = CtrlRead(r, &why);
    // Control i was never stored or initialised, so exactly the controls before it get the destroy
    // message.
    if (ui->objList[i] == nullptr) return Fail(ui, i, why, i);
    UiObj_* o = ui->objList[i];
    // Init runs before the parents and the render list are checked, so init handlers must not
    // follow either.
    UiProcGet(o->type)(ui, o, UI_MSG_INIT, nullptr);
    const auto* spin = reinterpret_cast<const UiSpin_*>(o);
    // A procedure returns nothing, so the missing option array is how a failed allocation shows.
    // The spin has had its init message, hence i + 1. The type is tested first because the spin
    // fields may lie outside a smaller record.
    if (o->type == UI_CTRL_SPIN && spin->optionCount > 0 && spin->guidList == nullptr)
      return Fail(ui, i + 1, "no memory for a spin's options", i);
  }
  const char* why = nullptr;
  const int32_t bad = IndicesCheck(ui, &why);
  if (bad >= 0) return Fail(ui, ui->objCount, why, bad);
  // The form is registered only when it is complete, so no failure path has to withdraw it.
  VkiWorldMbrSet(&ui->hdr);
  return static_cast<uint32_t>(r.Consumed());
}

// The cast relies on the header being the first member of UiRec_. A registered form has had every
// control initialised, so all of them get the destroy message.
void UiDestroy(VkeObjHdrRec_* hdr) {
  auto* ui = reinterpret_cast<UiRec_*>(hdr);
  UiFree(ui, ui->objCount);
}

const VkiWorldMbrIoRec_ kUiIo = {UiCreate, UiDestroy};

}  // namespace

void UiLoadCallbacksInstall() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_UI, &kUiIo);
}
