// Text members: the load and unload callbacks of module 51, the list of texts and their marking
// for a rebuild when fonts and dictionaries load.
#include "Source/Text/Text.h"

#include <cstdlib>

#include "Source/Common/BeStream.h"
#include "Source/Text/TextLocal.h"
#include "Source/World/World.h"

// Turns stream data into text records and marks them for rebuilding when their dictionary changes.
// A load reads one record, copies it into a zeroed text, links that into the shared list and hands
// it to the world; an unload undoes this and frees what the text owns. Lookups go through the
// world by identifier, while the rebuild pass walks the list. Boot has to run before the first
// load, because it registers the callbacks and empties the list without freeing anything on it.
TextCommonLinkList_ mTextObjList = {};

namespace {

struct TextIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
  int32_t guidDictId;
  uint32_t stringIndex;
  int32_t xPos, yPos;
  RwRGBA color;
  int32_t width, height;
  float scale;
  uint32_t flags;
};

bool TextIoRead(RwStream* stream, TextIoRec_* io) {
  // The reads follow the stream layout, so swapping two of them shifts data into the wrong fields.
  // Success is checked once, at the end.
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  io->guidDictId = r.S32();
  io->stringIndex = r.U32();
  io->xPos = r.S32();
  io->yPos = r.S32();
  io->color = r.Rgba();
  io->width = r.S32();
  io->height = r.S32();
  io->scale = r.F32();
  io->flags = r.U32();
  return r.Ok();
}

void TextInit(VkiTextRec_* text, const TextIoRec_& io) {
  text->objHdrRec.module = VKE_MODULE_ID_TEXT;
  text->objHdrRec.guidObj = io.guidObj;
  text->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  text->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  VkiTextPropertyRecRec_& p = text->propertyRec;
  p.guidDictId = io.guidDictId;
  p.stringIndex = io.stringIndex;
  p.color = io.color;
  p.xPos = io.xPos;
  p.yPos = io.yPos;
  p.width = io.width;
  p.height = io.height;
  p.scale = io.scale;
  p.flags = io.flags;
}

// While its own file loads the text has no reference list yet: the list in force resolves it.
uint32_t TextCreate(RwStream* stream) {
  TextIoRec_ io;
  if (!TextIoRead(stream, &io)) return 0;
  auto* text = static_cast<VkiTextRec_*>(std::calloc(1, sizeof(VkiTextRec_)));
  if (text == nullptr) return 0;
  TextInit(text, io);
  TextCommonLinkAdd(&mTextObjList, &text->objListNode, text);
  // A text whose dictionary does not resolve starts hidden and unmarked; otherwise its first
  // update builds the vertices.
  if (VkiWorldMbrIoCbGuidGet(io.guidDictId) == 0)
    text->propertyRec.flags &= ~TEXT_FLAG_VISIBLE;
  else
    text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
  VkiWorldMbrSet(&text->objHdrRec);
  return TEXT_IO_SIZE;
}

void TextDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* text = reinterpret_cast<VkiTextRec_*>(hdr);
  TextGeometryFree(text);
  std::free(text->propertyRec.customTextPtr);
  // Must come before the record is freed: the node lies inside it, and the list would keep
  // pointing there.
  TextCommonLinkDetach(&text->objListNode);
  std::free(text);
}

const VkiWorldMbrIoRec_ kTextIo = {TextCreate, TextDestroy};

}  // namespace

void VkiTextModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEXT, &kTextIo);
  mTextObjList.nodeHeadPtr = nullptr;
}

void VkiTextModuleQuit() {}

VkiTextRec_* TextGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module check is what makes the cast below valid.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEXT) return nullptr;
  return reinterpret_cast<VkiTextRec_*>(hdr);
}

uint32_t TextDictGuidGet(const VkiTextRec_* text) {
  return VkiWorldMbrRefGuidGet(&text->objHdrRec, text->propertyRec.guidDictId);
}

void VkiTextRebuildAll(uint32_t dictGuid) {
  for (TextCommonLinkNode_* n = mTextObjList.nodeHeadPtr; n != nullptr; n = n->nextPtr) {
    auto* text = static_cast<VkiTextRec_*>(n->objectPtr);
    // Only marks; the layout work waits for the text's next update.
    if (TextDictGuidGet(text) == dictGuid) text->internalRec.updateFlags |= TEXT_UPDATE_REBUILD;
  }
}
