// Loading a member file: nesting, the load script's veto, the load event, unwinding.
#include <cstdio>

#include "Base/Log.h"
#include "Source/Event/Event.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/WorldLocal.h"

namespace {

int32_t gOpenQty = 0;       // member files open in nested loads
int32_t gLoadOverride = 0;  // worldObjLoadOverride: 1 while an accepted load is in progress

// Every exit of a load restores the owner tag, the accepted-load flag and the list in force.
class WorldLoadScope {
 public:
  WorldLoadScope()
      : guid_(VkiWorldMbrCurGuidGet()),
        module_(VkiWorldMbrCurModuleGet()),
        override_(gLoadOverride),
        arr_(worldObj.worldMbrIoCbRefGuidArr),
        qty_(worldObj.worldMbrIoCbRefGuidQty) {}
  ~WorldLoadScope() {
    VkiWorldMbrCurGuidSet(guid_);
    VkiWorldMbrCurModuleSet(module_);
    gLoadOverride = override_;
    worldObj.worldMbrIoCbRefGuidArr = arr_;
    worldObj.worldMbrIoCbRefGuidQty = qty_;
  }
  WorldLoadScope(const WorldLoadScope&) = delete;
  WorldLoadScope& operator=(const WorldLoadScope&) = delete;

 private:
  uint32_t guid_, module_;
  int32_t override_;
  VkeRefRec_* arr_;
  int32_t qty_;
};

// An open member file, counted from open to close; closed on any exit that has not closed it.
class WorldLoadFile {
 public:
  explicit WorldLoadFile(RwStream* stream) : stream_(stream) { ++gOpenQty; }
  ~WorldLoadFile() { Close(); }
  WorldLoadFile(const WorldLoadFile&) = delete;
  WorldLoadFile& operator=(const WorldLoadFile&) = delete;
  RwStream* Stream() const { return stream_; }
  bool Close() {
    if (stream_ == nullptr) return true;
    bool ok = WorldSysStreamClose(stream_);
    stream_ = nullptr;
    --gOpenQty;
    return ok;
  }

 private:
  RwStream* stream_;
};

// Failures that make the game unusable end it, as a failed run; the log says which member and why.
void WorldLoadRefuse(uint32_t guid, const char* why) {
  VkLog(VK_LOG_ERROR, "world: member %04x could not be loaded: %s\n", guid, why);
  WorldSysRunFailed();
  VkeShellShutdown();
}

void WorldLoadUnwind(WorldLoadFile* file, WorldLoadList_* list) {
  VkLog(VK_LOG_ERROR, "world: member %04x could not be loaded: %s\n", VkiWorldMbrCurGuidGet(),
        WorldLoadFailCauseGet());
  WorldSysRunFailed();
  file->Close();
  WorldMbrRefArrRelease(list->arr, list->qty);
  *list = {};
  VkeShellShutdown();
}

// The steps from the open file to the load hook; every failure unwinds through the caller.
void WorldLoadOpened(uint32_t guid, WorldLoadFile* file) {
  uint32_t size;
  uint8_t module;
  WorldLoadList_ list;
  if (!WorldLoadHeaderRead(file->Stream(), &size, &module)) return WorldLoadUnwind(file, &list);
  if (WorldLoadScriptConsultChk(module)) {
    if (!WorldLoadScriptAsk(guid)) {
      if (!file->Close()) VkeShellShutdown();
      return;
    }
    gLoadOverride = 1;
  }
  if (worldObj.mbrLoadEventGuid != 0) VkeEventFire(worldObj.mbrLoadEventGuid);
  uint32_t consumed = 5;
  if (!WorldLoadRecords(file->Stream(), size, &consumed, &list, WORLD_LOAD_FILE))
    return WorldLoadUnwind(file, &list);
  // From here the list belongs to the member (or is gone): a failed close only requests shutdown.
  WorldLoadAttach(guid, &list);
  if (!file->Close()) {
    VkeShellShutdown();
    return;
  }
  VkiWorldMbrCurModuleSet(0);
  VkiScriptCallMbrLoad(guid);
}

}  // namespace

// The load goes on whatever the status; a fatal disc keeps its code until a callback replaces it.
void WorldLoadStatusRecord() {
  switch (WorldSysFsStatusGet()) {
    case WORLD_FS_STATUS_DOOROPEN:
      WorldMbrLoadErrorCodeSet(GCN_ERROR_DOOR_OPEN);
      break;
    case WORLD_FS_STATUS_NOMEDIA:
      WorldMbrLoadErrorCodeSet(GCN_ERROR_NO_DISK);
      break;
    case WORLD_FS_STATUS_WRONGMEDIA:
      WorldMbrLoadErrorCodeSet(GCN_ERROR_WRONG_DISK);
      break;
    case WORLD_FS_STATUS_FATAL:
      worldObj.loadErrorCbCode = GCN_ERROR_FATAL;
      worldObj.loadErrorCodeClearCountdown = 0;
      break;
    default:
      break;
  }
}

void WorldMbrLoad(uint32_t guid) {
  WorldLoadScope scope;
  if (gOpenQty >= WORLD_LOAD_OPEN_MAX)
    return WorldLoadRefuse(guid, "too many member files open in nested loads");
  if (!WorldSysFsReadyChk()) return WorldLoadRefuse(guid, "the disc file system is not ready");
  WorldLoadStatusRecord();
  VkiWorldMbrCurGuidSet(guid);
  char path[20];
  WorldMbrPathMake(guid, path);
  RwStream* stream = WorldSysStreamOpen(path);
  if (stream == nullptr) {
    // Without PATH.DAT the files are looked for under the platform's folder, not obj/: name both,
    // so a disc made either way shows what to add.
    char why[128];
    std::snprintf(why, sizeof why, "no file %s on the disc%s", path,
                  WorldPathTableReadChk() ? "" : " (and no PATH.DAT, with which it would be obj/...)");
    return WorldLoadRefuse(guid, why);
  }
  WorldLoadFile file(stream);
  WorldLoadOpened(guid, &file);
}

// ===================== The load script

bool WorldLoadScriptConsultChk(uint32_t module) {
  return worldObj.mbrLoadScriptGuid != 0 && module != VKE_MODULE_ID_GROUP && gLoadOverride == 0;
}

// The answer is preset to true: a script that returns no boolean lets the load proceed.
bool WorldLoadScriptAsk(uint32_t guid) {
  int32_t answer = 1;
  VkiScriptCallOut(worldObj.mbrLoadScriptGuid, 1, "I>?", guid, &answer);
  return answer != 0;
}

int32_t WorldLoadOpenQtyGet() {
  return gOpenQty;
}
int32_t WorldLoadOverrideGet() {
  return gLoadOverride;
}

// ===================== Module callbacks and the list in force

void VkiWorldMbrIoCbSet(uint32_t module, const VkiWorldMbrIoRec_* pair) {
  if (module < VKE_MODULE_ID_QTY && pair != nullptr) worldObj.worldMbrIoCbArr[module] = *pair;
}

uint32_t VkiWorldMbrIoCbGuidGet(int32_t index) {
  if (worldObj.worldMbrIoCbRefGuidArr == nullptr || index < 0 || index >= worldObj.worldMbrIoCbRefGuidQty)
    return 0;
  return worldObj.worldMbrIoCbRefGuidArr[index];
}

// Drops and re-takes even the same identifier. The entry is written only if the list is still
// in force after the scripts that the release and the load may run.
void VkiWorldMbrIoCbGuidSet(int32_t index, uint32_t guid) {
  VkeRefRec_* arr = worldObj.worldMbrIoCbRefGuidArr;
  if (arr == nullptr || index < 0 || index >= worldObj.worldMbrIoCbRefGuidQty) return;
  uint32_t old = arr[index];
  if (old != 0) WorldMbrRefCntDec(old);
  if (guid != 0) WorldMbrRefCntInc(guid);
  if (worldObj.worldMbrIoCbRefGuidArr == arr && index < worldObj.worldMbrIoCbRefGuidQty) arr[index] = guid;
}
