// The world record, the owner tag, member lookup and registration, and the module's boot and quit.
#include "Source/World/World.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/Shell/Shell.h"
#include "Source/World/WorldLocal.h"

WorldRec_ worldObj;

namespace {
uint32_t gCurGuid = 0;
uint32_t gCurModule = 0;
WorldMbrDisplacedFn gDisplaced = nullptr;
// A member whose record names an identifier the registry cannot hold: built, but reachable from
// nowhere, so the record walk hands it back to its module once the record's loader returns.
VkeObjHdrRec_* gUnregistered = nullptr;
}  // namespace

// ===================== Module operations

void VkiWorldModuleBoot() {
  std::memset(&worldObj, 0, sizeof worldObj);
  worldObj.rwWorldPtr = WorldSysRwWorldCreate();
  if (worldObj.rwWorldPtr == nullptr) {
    VkeShellShutdown();
    return;
  }
  WorldLoadBoot();
}

void VkiWorldModuleQuit() {
  if (worldObj.rwWorldPtr != nullptr) WorldSysRwWorldDestroy(worldObj.rwWorldPtr);
  worldObj.rwWorldPtr = nullptr;
  VkiWorldDbDestroyAll();
  WorldLoadQuit();
}

// ===================== Owner tag

void VkiWorldMbrCurGuidSet(uint32_t guid) {
  gCurGuid = guid;
}
uint32_t VkiWorldMbrCurGuidGet() {
  return gCurGuid;
}
void VkiWorldMbrCurModuleSet(uint32_t module) {
  gCurModule = module;
}
uint32_t VkiWorldMbrCurModuleGet() {
  return gCurModule;
}

// ===================== Lookup and registration

VkeObjHdrRec_* VkiWorldMbrGet(uint32_t guid) {
  return guid < WORLD_MBR_QTY ? worldObj.worldMbrArr[guid] : nullptr;
}

// An occupied slot is overwritten: the member already there stays allocated and keeps its
// references (bad data only), which debug builds point out.
void VkiWorldMbrSet(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  if (hdr->guidObj >= WORLD_MBR_QTY) {
    gUnregistered = hdr;
    return;
  }
  uint32_t guid = hdr->guidObj;
  VkeObjHdrRec_* old = worldObj.worldMbrArr[guid];
  if (old != nullptr && old != hdr) {
#ifndef NDEBUG
    VkLog(VK_LOG_ERROR, "world: member %04x registered over a loaded one\n", guid);
#endif
    if (gDisplaced != nullptr) gDisplaced(old);
  }
  worldObj.worldMbrArr[guid] = hdr;
  hdr->refCount = 1;
  hdr->memGroupId = worldObj.memGroupId;
  if (worldObj.lastMbrGuid < guid) worldObj.lastMbrGuid = guid;
}

VkeObjHdrRec_* WorldMbrUnregisteredSwap(VkeObjHdrRec_* hdr) {
  VkeObjHdrRec_* was = gUnregistered;
  gUnregistered = hdr;
  return was;
}

WorldMbrDisplacedFn WorldMbrDisplacedHookSet(WorldMbrDisplacedFn fn) {
  WorldMbrDisplacedFn was = gDisplaced;
  gDisplaced = fn;
  return was;
}

void VkiWorldMbrChg(uint32_t guid, VkeObjHdrRec_* hdr) {
  if (guid < WORLD_MBR_QTY) worldObj.worldMbrArr[guid] = hdr;
}

RpWorld* VkiWorldRwPtrGet() {
  return worldObj.rwWorldPtr;
}
