// The record walk shared by member files and embedded members, and the hand-over of the list.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

namespace {

// Bytes of the member file left for the record a load callback is reading (its arrays must fit).
uint32_t gIoBytesLeft = 0;

// Why the walk failed, for the unwinding load's error line.
char gFailCause[96] = "";

bool Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gFailCause, sizeof gFailCause, format, args);
  va_end(args);
  return false;
}

// A shutdown met after a step: a member the file references failed, or something the record's
// loader did requested it (its own message says what).
bool FailShutdown(const char* during) {
  return Fail("the run was shut down while %s loaded", during);
}

bool ReadU8(RwStream* stream, uint8_t* out) {
  return WorldSysStreamRead(stream, out, 1);
}

bool ReadU32(RwStream* stream, uint32_t* out) {
  uint8_t bytes[4];
  if (!WorldSysStreamRead(stream, bytes, 4)) return false;
  *out = BeLoadU32(bytes);
  return true;
}

bool WorldPlacedKindChk(uint8_t module) {
  switch (module) {
    case VKE_MODULE_ID_ACTOR:
    case VKE_MODULE_ID_AREA:
    case VKE_MODULE_ID_CAMERA:
    case VKE_MODULE_ID_LIGHT:
    case VKE_MODULE_ID_PARTICLE:
    case VKE_MODULE_ID_SPRITE3D:
    case VKE_MODULE_ID_TERRAIN:
      return true;
    default:
      return false;
  }
}

// A member file holds one list; a second replaces the first for later records, and the first
// list's references stay held (its memory is given back).
VkeRefRec_* WorldLoadListMake(WorldLoadList_* list, uint32_t qty) {
  if (list->arr != nullptr) {
    VkLog(VK_LOG_ERROR, "world: member %04x has a second reference list\n", VkiWorldMbrCurGuidGet());
    std::free(list->arr);
    *list = {};
  }
  list->arr = static_cast<VkeRefRec_*>(std::calloc(qty > 0 ? qty : 1, sizeof(VkeRefRec_)));
  if (list->arr != nullptr) list->qty = static_cast<int32_t>(qty);
  return list->arr;
}

// An embedded member's list keeps only valid identifiers and never loads: a member already loaded
// gains a reference directly.
uint32_t WorldLoadEntryEmbedded(uint32_t guid) {
  if (guid == 0 || guid >= WORLD_MBR_QTY) return 0;
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr != nullptr) WorldMbrRefCountRaise(hdr);
  return guid;
}

// The count is refused when the 16-bit refQty cannot hold it or its entries overrun the bytes left.
bool WorldLoadRefList(RwStream* stream, uint32_t size, uint32_t* consumed, WorldLoadList_* list,
                      WorldLoadPath_ path) {
  uint32_t qty;
  if (size - *consumed < 4 || !ReadU32(stream, &qty)) return Fail("its file ends inside its reference list");
  *consumed += 4;
  if (qty > INT16_MAX || qty > (size - *consumed) / 4)
    return Fail("its reference list of %u entries does not fit its file", qty);
  VkeRefRec_* arr = WorldLoadListMake(list, qty);
  if (arr == nullptr) return Fail("no memory for its reference list of %u entries", qty);
  for (uint32_t i = 0; i < qty; ++i) {
    uint32_t guid;
    if (!ReadU32(stream, &guid)) return Fail("its file ends inside its reference list");
    *consumed += 4;
    if (path == WORLD_LOAD_EMBEDDED) {
      arr[i] = WorldLoadEntryEmbedded(guid);
      continue;
    }
    arr[i] = guid;
    if (guid != 0) WorldMbrRefCntInc(guid);
    if (VkeShellShutdownCheck()) {
      if (guid != 0 && VkiWorldMbrGet(guid) == nullptr)
        return Fail("member %04x, which it references, could not be loaded", guid);
      return FailShutdown("its reference list");
    }
  }
  return true;
}

// The callback reads on from the stream position; a count beyond the bytes left fails the load.
bool WorldLoadRecordCb(RwStream* stream, uint8_t module, uint32_t size, uint32_t* consumed,
                       WorldLoadList_* list) {
  if (module >= VKE_MODULE_ID_QTY || worldObj.worldMbrIoCbArr[module].loadCb == nullptr)
    return Fail("it holds a record of module %u, which nothing loads", module);
  VkeRefRec_* savedArr = worldObj.worldMbrIoCbRefGuidArr;
  int32_t savedQty = worldObj.worldMbrIoCbRefGuidQty;
  worldObj.worldMbrIoCbRefGuidArr = list->arr;
  worldObj.worldMbrIoCbRefGuidQty = list->qty;
  uint32_t savedLeft = gIoBytesLeft;
  gIoBytesLeft = size - *consumed;
  VkeObjHdrRec_* savedUnregistered = WorldMbrUnregisteredSwap(nullptr);
  uint32_t result = worldObj.worldMbrIoCbArr[module].loadCb(stream);
  VkeObjHdrRec_* unregistered = WorldMbrUnregisteredSwap(savedUnregistered);
  gIoBytesLeft = savedLeft;
  worldObj.worldMbrIoCbRefGuidArr = savedArr;
  worldObj.worldMbrIoCbRefGuidQty = savedQty;
  if (result == 0) return Fail("its record of module %u did not load", module);
  if (unregistered != nullptr) {
    uint32_t guid = unregistered->guidObj;
    // What destroying it would undo, less the scripts and the registry slot it never had.
    WorldMbrTeardown(unregistered, unregistered->module < VKE_MODULE_ID_QTY ? unregistered->module : module);
    VkLog(VK_LOG_ERROR,
          "world: a record of module %u names member %x, above the registry's 0x7fff: dropped\n", module,
          guid);
    return Fail("its record of module %u names member %x, above the registry's 0x7fff", module, guid);
  }
  if (result > size - *consumed) return Fail("its record of module %u runs past the end of its file", module);
  *consumed += result;
  if (VkeShellShutdownCheck()) {
    char during[48];
    std::snprintf(during, sizeof during, "its record of module %u", module);
    return FailShutdown(during);
  }
  return true;
}

}  // namespace

bool WorldLoadHeaderRead(RwStream* stream, uint32_t* size, uint8_t* module) {
  if (ReadU32(stream, size) && ReadU8(stream, module)) return true;
  return Fail("its file is shorter than the 5-byte member header");
}

bool WorldLoadRecords(RwStream* stream, uint32_t size, uint32_t* consumed, WorldLoadList_* list,
                      WorldLoadPath_ path) {
  while (*consumed < size) {
    uint8_t module;
    if (!ReadU8(stream, &module)) return Fail("its file ends before its size of %u bytes", size);
    *consumed += 1;
    VkiWorldMbrCurModuleSet(module);
    bool ok = module == VKE_MODULE_ID_WORLD ? WorldLoadRefList(stream, size, consumed, list, path)
                                            : WorldLoadRecordCb(stream, module, size, consumed, list);
    if (!ok) return false;
    if (path == WORLD_LOAD_FILE) VkiWorldMbrCurModuleSet(0);
  }
  return true;
}

// A list the member holds already (bad data only) is given back with its references still held.
void WorldLoadAttach(uint32_t guid, WorldLoadList_* list) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr) {
    std::free(list->arr);
    *list = {};
    return;
  }
  if (hdr->refArr != nullptr && hdr->refArr != list->arr) std::free(hdr->refArr);
  hdr->refArr = list->arr;
  hdr->refQty = static_cast<int16_t>(list->qty);
  *list = {};
  if (WorldPlacedKindChk(hdr->module)) VkiTransformSync(hdr);
}

const char* WorldLoadFailCauseGet() {
  return gFailCause;
}

uint32_t VkiWorldMbrIoCbBytesLeftGet() {
  return gIoBytesLeft;
}
