// Reference counting between members and the reference lists they hold.
#include <cstdint>
#include <cstdlib>

#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

// A count held past 32767 stays there: wrapping to negative would hand a referenced member to the
// rolling collection.
void WorldMbrRefCountRaise(VkeObjHdrRec_* hdr) {
  if (hdr->refCount < INT16_MAX) ++hdr->refCount;
}

// The load script may decline the extra reference; it can also unload things while it runs, so
// the member is looked up again after asking.
void WorldMbrRefCntInc(uint32_t guid) {
  if (guid == 0 || guid >= WORLD_MBR_QTY) return;
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr) {
    WorldMbrLoad(guid);
    return;
  }
  if (WorldLoadScriptConsultChk(hdr->module) && !WorldLoadScriptAsk(guid)) return;
  hdr = VkiWorldMbrGet(guid);
  if (hdr != nullptr) WorldMbrRefCountRaise(hdr);
}

void WorldMbrRefCntDec(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || WorldMbrDestroyingChk(guid)) return;
  if (hdr->refCount <= 1)
    WorldMbrDestroy(hdr);
  else
    --hdr->refCount;
}

void VkiWorldMbrUnload(uint32_t guid) {
  WorldMbrRefCntDec(guid);
}

VkeRefRec_ VkiWorldMbrRefGuidGet(const VkeObjHdrRec_* hdr, int32_t index) {
  if (hdr == nullptr || hdr->refArr == nullptr || index < 0 || index >= hdr->refQty) return 0;
  return hdr->refArr[index];
}

// The slot is written last, after the scripts that the release and the load may run; the list is
// looked up again then, in case the member lost it meanwhile.
void VkiWorldMbrRefGuidSet(VkeObjHdrRec_* hdr, int32_t index, uint32_t guid) {
  if (hdr == nullptr || hdr->refArr == nullptr || index < 0 || index >= hdr->refQty) return;
  uint32_t self = hdr->guidObj;
  uint32_t old = hdr->refArr[index];
  if (old == guid) return;
  if (old != 0) WorldMbrRefCntDec(old);
  if (guid != 0) WorldMbrRefCntInc(guid);
  if (VkiWorldMbrGet(self) != hdr || hdr->refArr == nullptr || index >= hdr->refQty) return;
  hdr->refArr[index] = guid;
}

// Memory-group pass 2 and destroy-all: counts fall without destroying; the members left at 0 or
// below wait for the rolling collection.
void WorldMbrRefArrDrop(VkeObjHdrRec_* hdr) {
  if (hdr->refArr == nullptr) return;
  for (int32_t i = 0; i < hdr->refQty; ++i) {
    uint32_t guid = hdr->refArr[i];
    if (guid == 0) continue;
    VkeObjHdrRec_* ref = VkiWorldMbrGet(guid);
    if (ref != nullptr && ref->refCount > INT16_MIN) --ref->refCount;
    hdr->refArr[i] = 0;
  }
}

void WorldMbrRefArrRelease(VkeRefRec_* arr, int32_t qty) {
  if (arr == nullptr) return;
  for (int32_t i = 0; i < qty; ++i) {
    uint32_t guid = arr[i];
    arr[i] = 0;
    if (guid != 0) WorldMbrRefCntDec(guid);
  }
  std::free(arr);
}

void VkiWorldMbrRefArrRelease(VkeRefRec_* arr, int32_t qty) {
  WorldMbrRefArrRelease(arr, qty);
}
