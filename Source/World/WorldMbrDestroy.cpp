// Destroying members: one at a time, by memory group, everything at quit, and the rolling collection.
#include <bitset>
#include <cstdint>

#include "Source/Event/Event.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

namespace {

std::bitset<WORLD_MBR_QTY> gDestroying;
uint32_t gRollingIndex = 0;

void WorldMbrEventsDrop(VkeObjHdrRec_* hdr) {
  if (hdr->eventArr != nullptr) VkiEventMbrArrDestroy(hdr);
}

// Calls fn(hdr) for every loaded member from 0 to lastMbrGuid. The bound and each slot are read
// afresh on every step, since scripts run by fn may load and destroy members.
template <typename Fn>
void WorldMbrForAll(uint32_t first, Fn fn) {
  for (uint32_t guid = first; guid <= worldObj.lastMbrGuid && guid < WORLD_MBR_QTY; ++guid) {
    VkeObjHdrRec_* hdr = worldObj.worldMbrArr[guid];
    if (hdr != nullptr) fn(hdr);
  }
}

template <typename Fn>
void WorldMbrForGroup(int16_t group, Fn fn) {
  WorldMbrForAll(0, [&](VkeObjHdrRec_* hdr) {
    if (hdr->memGroupId == group) fn(hdr);
  });
}

}  // namespace

bool WorldMbrDestroyingChk(uint32_t guid) {
  return guid < WORLD_MBR_QTY && gDestroying.test(guid);
}

bool VkiWorldMbrDestroyingChk(uint32_t guid) {
  return WorldMbrDestroyingChk(guid);
}

// The object is freed by its module's unload callback (step 5), so everything needed afterwards
// (identifier, list) is taken before that.
void WorldMbrDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr || hdr->guidObj >= WORLD_MBR_QTY || gDestroying.test(hdr->guidObj)) return;
  uint32_t guid = hdr->guidObj;
  gDestroying.set(guid);
  if (worldObj.mbrLoadEventGuid != 0) VkeEventFire(worldObj.mbrLoadEventGuid);
  VkiScriptCallMbrUnload(guid);
  VkiScriptMbrDestroy(guid);
  WorldMbrTeardown(hdr, hdr->module);
  WorldMbrSlotClear(guid);
  gDestroying.reset(guid);
}

// Events, the world database, the module's unload and the references, in that order; the list
// is taken first since the unload frees the object.
void WorldMbrTeardown(VkeObjHdrRec_* hdr, uint32_t module) {
  WorldMbrEventsDrop(hdr);
  VkeRefRec_* refArr = hdr->refArr;
  int32_t refQty = hdr->refQty;
  // Not every placed kind's unload unlinks its member (team players do not): a freed member left
  // in a cell's list would be walked later.
  if (VkiTransformGet(hdr) != nullptr) VkiWorldDbMbrDel(hdr);
  if (module < VKE_MODULE_ID_QTY && worldObj.worldMbrIoCbArr[module].unloadCb != nullptr)
    worldObj.worldMbrIoCbArr[module].unloadCb(hdr);
  WorldMbrRefArrRelease(refArr, refQty);
}

void WorldMbrSlotClear(uint32_t guid) {
  worldObj.worldMbrArr[guid] = nullptr;
  if (guid != worldObj.lastMbrGuid) return;
  uint32_t last = guid;
  while (last > 0 && worldObj.worldMbrArr[last] == nullptr) --last;
  worldObj.lastMbrGuid = last;
}

// ===================== Groups and teardown

void VkiWorldMemGroupDestroy(int16_t group) {
  WorldMbrForGroup(group, [](VkeObjHdrRec_* hdr) { VkiScriptCallMbrUnload(hdr->guidObj); });
  WorldMbrForGroup(group, [](VkeObjHdrRec_* hdr) {
    WorldMbrEventsDrop(hdr);
    WorldMbrRefArrDrop(hdr);
  });
  WorldMbrForGroup(group, [](VkeObjHdrRec_* hdr) { WorldMbrDestroy(hdr); });
}

void VkiWorldMbrDestroyAll() {
  WorldMbrForAll(0, [](VkeObjHdrRec_* hdr) { VkiScriptCallMbrUnload(hdr->guidObj); });
  WorldMbrForAll(0, [](VkeObjHdrRec_* hdr) {
    WorldMbrEventsDrop(hdr);
    WorldMbrRefArrDrop(hdr);
  });
  WorldMbrDestroy(VkiWorldMbrGet(1));
  WorldMbrForAll(2, [](VkeObjHdrRec_* hdr) { WorldMbrDestroy(hdr); });
}

// ===================== Rolling collection

void WorldMbrRolling() {
  if (++gRollingIndex >= WORLD_MBR_QTY) gRollingIndex = 1;
  VkeObjHdrRec_* hdr = worldObj.worldMbrArr[gRollingIndex];
  if (hdr != nullptr && hdr->refCount <= 0) WorldMbrDestroy(hdr);
}

void WorldMbrRollingIndexSet(uint32_t index) {
  gRollingIndex = index < WORLD_MBR_QTY ? index : 0;
}

void VkiWorldRefresh() {
  WorldMbrRolling();
  WorldLoadErrorRefresh();
}

void VkeWorldRefresh() {
  VkiWorldRefresh();
}
