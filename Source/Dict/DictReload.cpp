// Reloading every dictionary in place, in the language of the font being loaded.
#include <vector>

#include "Source/Dict/DictLocal.h"
#include "Source/Event/Event.h"
#include "Source/Script/Script.h"
#include "Source/World/World.h"

namespace {

struct DictReloadRec_ {
  uint32_t guid;
  uint32_t loadSerial;
};

// Hooks run by one reload may unload (or load) other dictionaries, so the walk is over a
// snapshot, and a dictionary is reloaded only while it is still the one the snapshot saw.
std::vector<DictReloadRec_> DictReloadSnapshot() {
  std::vector<DictReloadRec_> list;
  for (TextCommonLinkNode_* n = mDictObjList.nodeHeadPtr; n != nullptr; n = n->nextPtr) {
    const auto* dict = static_cast<const VkiDictRec_*>(n->objectPtr);
    list.push_back({dict->objHdrRec.guidObj, dict->loadSerial});
  }
  return list;
}

// The old header gives up what the unload path would free (script globals, subscriptions) but
// runs no hook; its reference list is released only after the fresh load has taken its own, so
// members the dictionary shares stay loaded. The count and memory group others gave it carry over.
void DictReload(VkiDictRec_* dict) {
  VkeObjHdrRec_* hdr = &dict->objHdrRec;
  uint32_t guid = hdr->guidObj;
  int16_t refCount = hdr->refCount;
  int16_t memGroupId = hdr->memGroupId;
  VkeRefRec_* refArr = hdr->refArr;
  int32_t refQty = hdr->refQty;
  hdr->refArr = nullptr;
  hdr->refQty = 0;
  VkiScriptMbrDestroy(guid);
  if (hdr->eventArr != nullptr) VkiEventMbrArrDestroy(hdr);
  DictFree(dict);
  VkiWorldMbrChg(guid, nullptr);
  VkeWorldMbrLoad(guid);
  if (VkeObjHdrRec_* fresh = VkiWorldMbrGet(guid)) {
    fresh->refCount = refCount;
    fresh->memGroupId = memGroupId;
  }
  VkiWorldMbrRefArrRelease(refArr, refQty);
}

}  // namespace

void VkiDictReloadAll() {
  for (const DictReloadRec_& rec : DictReloadSnapshot()) {
    VkiDictRec_* dict = VkiDictGet(rec.guid);
    if (dict != nullptr && dict->loadSerial == rec.loadSerial && !VkiWorldMbrDestroyingChk(rec.guid))
      DictReload(dict);
  }
}
