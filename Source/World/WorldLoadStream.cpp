// Loading a member embedded in a package stream.
#include "Source/Event/Event.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

namespace {

// Packages may embed packages; each level is a nested call, so the depth is bounded.
constexpr int32_t kStreamDepthMax = 9;
// Raised before the limit is tested, so the outermost load sees 1, the ninth level still loads and
// a tenth is refused.
int32_t gStreamDepth = 0;

// Restores the enclosing member's identifier and module on every return path, so the outer record
// walk carries on under its own member after a nested load.
class WorldOwnerScope {
 public:
  WorldOwnerScope() : guid_(VkiWorldMbrCurGuidGet()), module_(VkiWorldMbrCurModuleGet()) { ++gStreamDepth; }
  ~WorldOwnerScope() {
    VkiWorldMbrCurGuidSet(guid_);
    VkiWorldMbrCurModuleSet(module_);
    --gStreamDepth;
  }
  WorldOwnerScope(const WorldOwnerScope&) = delete;
  WorldOwnerScope& operator=(const WorldOwnerScope&) = delete;

 private:
  uint32_t guid_, module_;
};

uint32_t WorldStreamFail(WorldLoadList_* list) {
  worldObj.worldMbrIoCbRefGuidArr = nullptr;
  worldObj.worldMbrIoCbRefGuidQty = 0;
  // The list is zeroed when allocated, so entries not yet read are 0 and the release passes over
  // them.
  WorldMbrRefArrRelease(list->arr, list->qty);
  *list = {};
  VkeShellShutdown();
  return 0;
}

// A member already loaded (or declined) is skipped whole; an accepted one gains a reference.
uint32_t WorldStreamSkip(uint32_t guid, RwStream* stream, uint32_t size, bool accepted) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr != nullptr && accepted) WorldMbrRefCountRaise(hdr);
  if (size > 5 && !WorldSysStreamSkip(stream, size - 5)) {
    WorldLoadList_ none;
    return WorldStreamFail(&none);
  }
  // The size counts the 5 header bytes already read: 20 skips 15 more and returns 20, while 3
  // skips nothing and returns 5.
  return size > 5 ? size : 5;
}

}  // namespace

uint32_t VkiWorldMbrStreamLoad(uint32_t guid, RwStream* stream) {
  WorldOwnerScope owner;
  WorldLoadList_ list;
  if (guid == 0 || guid >= WORLD_MBR_QTY || stream == nullptr || gStreamDepth > kStreamDepthMax)
    return WorldStreamFail(&list);
  VkiWorldMbrCurGuidSet(guid);
  uint32_t size;
  uint8_t module;
  if (!WorldLoadHeaderRead(stream, &size, &module)) return WorldStreamFail(&list);
  bool accepted = worldObj.mbrLoadScriptGuid == 0 || WorldLoadScriptAsk(guid);
  // Looked up only after the script has answered, since the script may itself change which members
  // are loaded.
  if (!accepted || VkiWorldMbrGet(guid) != nullptr) return WorldStreamSkip(guid, stream, size, accepted);
  if (worldObj.mbrLoadEventGuid != 0) VkeEventFire(worldObj.mbrLoadEventGuid);
  uint32_t consumed = 5;
  if (!WorldLoadRecords(stream, size, &consumed, &list, WORLD_LOAD_EMBEDDED)) return WorldStreamFail(&list);
  // Attached before the load script runs, so the script finds the member with its reference list
  // in place.
  WorldLoadAttach(guid, &list);
  VkiScriptCallMbrLoad(guid);
  return consumed;
}
