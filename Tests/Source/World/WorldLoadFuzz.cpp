// Fuzz target: random member files through the file loader (from a disc held in memory) and the
// embedded-member loader, with records of the target's own making and the real loaders of
// layouts, areas, terrain, visibility sets, splines and node networks.
#include <string.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwStream.h"
#include "Base/BeReader.h"
#include "Source/Area/Area.h"
#include "Source/Layout/Layout.h"
#include "Source/NodeNet/NodeNet.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Shell/Shell.h"
#include "Source/Spline/Spline.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

namespace {

constexpr uint32_t kFuzzFiles = 4;  // the input feeds the files of members 1 to 4

bool ReadU32(RwStream* stream, uint32_t* out) {
  uint8_t b[4];
  if (!WorldSysStreamRead(stream, b, 4)) return false;
  *out = BeLoadU32(b);
  return true;
}

void FuzzUnload(VkeObjHdrRec_* hdr) {
  std::free(hdr);
}

// Record: u32 guid, u32 payload length, payload. Registers into a free slot only, the way a
// well-behaved create callback does.
uint32_t FuzzMemberCb(RwStream* stream) {
  uint32_t guid, payload;
  if (!ReadU32(stream, &guid) || !ReadU32(stream, &payload) || payload > 4096) return 0;
  uint8_t skip[4096];
  if (payload != 0 && !WorldSysStreamRead(stream, skip, payload)) return 0;
  if (guid != 0 && guid < VKE_GUID_LIMIT && VkiWorldMbrGet(guid) == nullptr) {
    // Room for a placed member's head: modules 4 and 16 place theirs, and the loader syncs it.
    // Actors are not stood in for: a layout or a sync reads an actor's own fields.
    auto* hdr = static_cast<VkeObjHdrRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
    hdr->guidObj = guid;
    hdr->module = static_cast<uint8_t>(VkiWorldMbrCurModuleGet());
    VkiWorldMbrSet(hdr);
  }
  return 8 + payload;
}

// Record: s32 index, u32 guid: replace an entry of the list in force (may load and destroy).
uint32_t FuzzRefSetCb(RwStream* stream) {
  uint32_t index, guid;
  if (!ReadU32(stream, &index) || !ReadU32(stream, &guid)) return 0;
  (void)VkiWorldMbrIoCbGuidGet(static_cast<int32_t>(index));
  VkiWorldMbrIoCbGuidSet(static_cast<int32_t>(index), guid);
  return 8;
}

// Record: u32 guid, then an embedded member stream (a package of one).
uint32_t FuzzPackageCb(RwStream* stream) {
  uint32_t guid;
  if (!ReadU32(stream, &guid)) return 0;
  uint32_t consumed = VkiWorldMbrStreamLoad(guid, stream);
  return consumed != 0 ? 4 + consumed : 0;
}

// A record naming a member already loaded registers over it and leaves it allocated, as the world
// does with bad data; the target frees such members itself, once nothing reaches them, so the leak
// check is left for real faults.
std::vector<VkeObjHdrRec_*> gDisplaced;

void FuzzDisplacedKeep(VkeObjHdrRec_* hdr) {
  gDisplaced.push_back(hdr);
}

void FuzzDisplacedFree() {
  for (VkeObjHdrRec_* hdr : gDisplaced) {
    VkeRefRec_* refs = hdr->refArr;
    const uint32_t module = hdr->module;
    if (module < VKE_MODULE_ID_QTY && worldObj.worldMbrIoCbArr[module].unloadCb != nullptr)
      worldObj.worldMbrIoCbArr[module].unloadCb(hdr);
    std::free(refs);
  }
  gDisplaced.clear();
}

// The disc is an image in memory: an input costs no host files, only the loads themselves.
RtFsMemoryDisc gDisc;

void FuzzInstall() {
  const VkiWorldMbrIoRec_ member = {FuzzMemberCb, FuzzUnload};
  const VkiWorldMbrIoRec_ refSet = {FuzzRefSetCb, FuzzUnload};
  const VkiWorldMbrIoRec_ package = {FuzzPackageCb, FuzzUnload};
  const VkiWorldMbrIoRec_ unloadOnly = {nullptr, FuzzUnload};
  for (uint32_t m = 0; m < VKE_MODULE_ID_QTY; ++m) VkiWorldMbrIoCbSet(m, &unloadOnly);
  for (uint32_t m : {4u, 13u, 16u, 19u}) VkiWorldMbrIoCbSet(m, &member);
  VkiWorldMbrIoCbSet(8, &refSet);
  VkiWorldMbrIoCbSet(33, &package);
  VkiAreaModuleBoot();
  VkiLayoutModuleBoot();
  VkiNodeNetModuleBoot();
  VkiPvsModuleBoot();
  VkiSplineModuleBoot();
  VkiTerrainModuleBoot();
}

// Terrain sections join the renderer's world, so the renderer runs.
void FuzzBoot() {
  RtFsHostMemoryDiscSet(&gDisc);
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  if (ShellBootRw() != 1) std::abort();
  VkiWorldModuleBoot();
  if (VkiWorldRwPtrGet() == nullptr) std::abort();
  VkiTransformModuleBoot();
  FuzzInstall();
  WorldMbrDisplacedHookSet(FuzzDisplacedKeep);
}

// The input is cut into the four member files at each "\n--\n" (the last ones may be empty).
void FuzzDiscFill(const uint8_t* data, size_t size) {
  static const char kCut[] = "\n--\n";
  size_t start = 0;
  for (uint32_t guid = 1; guid <= kFuzzFiles; ++guid) {
    char path[20];
    WorldMbrPathMake(guid, path);
    const void* cut = start < size ? memmem(data + start, size - start, kCut, 4) : nullptr;
    size_t end = cut != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cut) - data) : size;
    if (start > size) end = start = size;
    gDisc.files[RtFsMemoryName(path)].assign(data + start, data + end);
    start = end + 4;
  }
}

void FuzzEmbedded(const uint8_t* data, size_t size) {
  RwMemory mem = {const_cast<uint8_t*>(data), static_cast<RwUInt32>(size)};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  VkiWorldMbrStreamLoad(5, stream);
  RwStreamClose(stream, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = false;
  if (!booted) FuzzBoot();
  booted = true;
  FuzzDiscFill(data, size);
  VkeShellModeSet(SHELL_MODE_RUN);
  VkeWorldMbrLoad(1);
  VkeShellModeSet(SHELL_MODE_RUN);
  FuzzEmbedded(data, size);
  VkeWorldMemGroupUnload(0);
  for (uint32_t i = 0; i < 4; ++i) VkiWorldRefresh();
  VkiWorldMbrDestroyAll();
  if (VkiWorldMbrCurGuidGet() != 0 || worldObj.worldMbrIoCbRefGuidArr != nullptr ||
      worldObj.lastMbrGuid != 0 || WorldLoadOpenQtyGet() != 0 || WorldLoadOverrideGet() != 0)
    std::abort();
  FuzzDisplacedFree();
  return 0;
}
