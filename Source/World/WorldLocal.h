// The world record and the registry's and loader's internals, shared inside the world module.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/World/World.h"

constexpr uint32_t WORLD_MBR_QTY = VKE_GUID_LIMIT;  // one slot per identifier, 0 to 0x7FFF
constexpr uint32_t WORLD_GUID_MAX = VKE_GUID_LIMIT - 1;

struct VkeWorldDbRec_ {
  VkeQtRec_* qtPtr;  // null until a script creates the world database
};

struct WorldRec_ {
  VkiWorldMbrIoRec_ worldMbrIoCbArr[VKE_MODULE_ID_QTY];
  VkeRefRec_* worldMbrIoCbRefGuidArr;  // the reference list in force for load callbacks
  int32_t worldMbrIoCbRefGuidQty;
  VkeObjHdrRec_* worldMbrArr[WORLD_MBR_QTY];
  VkeBBox_ bbox;  // declared; nothing uses it
  VkeWorldDbRec_ worldDbRec;
  RpWorld* rwWorldPtr;
  uint32_t mbrLoadScriptGuid;
  uint32_t mbrLoadEventGuid;
  char pathPrefix[4];
  uint16_t worldMbrPath[WORLD_MBR_QTY];
  uint32_t lastMbrGuid;  // the highest identifier holding a member; bounds every walk
  int16_t memGroupId;
  uint32_t mbrLoadErrorScriptGuid;
  int32_t loadErrorCbCode;
  int32_t loadErrorCodeClearCountdown;
  char readTestPathname[32];
};

extern WorldRec_ worldObj;

// ===================== Registry (WorldMbr*.cpp)

void WorldMbrRefCntInc(uint32_t guid);
void WorldMbrRefCntDec(uint32_t guid);
void WorldMbrDestroy(VkeObjHdrRec_* hdr);
// True while the member in that slot is being destroyed: decrements and destroys then do nothing,
// so hooks that unload their own member and reference cycles cannot destroy it twice.
bool WorldMbrDestroyingChk(uint32_t guid);
// Clear a destroyed member's slot and lower lastMbrGuid past it.
void WorldMbrSlotClear(uint32_t guid);
// Lower the count of every member the list names by one, directly, and empty the list.
void WorldMbrRefArrDrop(VkeObjHdrRec_* hdr);
// Release (WorldMbrRefCntDec) every non-zero entry of a list, then free it.
void WorldMbrRefArrRelease(VkeRefRec_* arr, int32_t qty);
// One more reference, held at 32767 rather than wrapping to a collectable count.
void WorldMbrRefCountRaise(VkeObjHdrRec_* hdr);
void WorldMbrRolling();
// Test hook: called with the member a registration overwrites (left allocated, as bad data
// leaves it), so a fuzz target can free what it would otherwise report as leaked.
using WorldMbrDisplacedFn = void (*)(VkeObjHdrRec_* displaced);
WorldMbrDisplacedFn WorldMbrDisplacedHookSet(WorldMbrDisplacedFn fn);
// The member a registration turned away since the last swap (its identifier is 0x8000 or above),
// or null; the walk of a record's load saves and restores it around nested loads.
VkeObjHdrRec_* WorldMbrUnregisteredSwap(VkeObjHdrRec_* hdr);
// The end of a member's destruction: its events, its place in the world database, its module's
// unload callback (freeing the object) and its references.
void WorldMbrTeardown(VkeObjHdrRec_* hdr, uint32_t module);
// Test hook: the rolling-collection index (the next refresh examines index + 1).
void WorldMbrRollingIndexSet(uint32_t index);

// ===================== Loader (WorldLoad*.cpp)

constexpr int32_t WORLD_LOAD_OPEN_MAX = 9;  // member files open at once in nested loads

// The disc file system's status, as the file-system toolkit reports it (0: no file system).
constexpr int32_t WORLD_FS_STATUS_NONE = 0;
constexpr int32_t WORLD_FS_STATUS_NOTREADY = 1;
constexpr int32_t WORLD_FS_STATUS_READY = 2;
constexpr int32_t WORLD_FS_STATUS_DOOROPEN = 3;
constexpr int32_t WORLD_FS_STATUS_NOMEDIA = 4;
constexpr int32_t WORLD_FS_STATUS_WRONGMEDIA = 5;
constexpr int32_t WORLD_FS_STATUS_RETRYING = 6;
constexpr int32_t WORLD_FS_STATUS_FATAL = 7;

void WorldMbrLoad(uint32_t guid);

// A file's reference list while it loads; it becomes the member's refArr at the end.
struct WorldLoadList_ {
  VkeRefRec_* arr = nullptr;
  int32_t qty = 0;
};

enum WorldLoadPath_ {
  WORLD_LOAD_FILE,      // a member file: list entries take references (and load)
  WORLD_LOAD_EMBEDDED,  // a member inside a package stream: list entries never load
};

// Reads the u32 size and the u8 main module.
bool WorldLoadHeaderRead(RwStream* stream, uint32_t* size, uint8_t* module);
// Reads records until `size` bytes are consumed; false on any failure, when the caller unwinds.
bool WorldLoadRecords(RwStream* stream, uint32_t size, uint32_t* consumed, WorldLoadList_* list,
                      WorldLoadPath_ path);
// Why the last failed header read or record walk failed, for the load's one error line.
const char* WorldLoadFailCauseGet();
// Hand the list to member guid (synchronising placed kinds), or free it when none registered.
void WorldLoadAttach(uint32_t guid, WorldLoadList_* list);
// Whether the load script is consulted about a member of this module outside the embedded path.
bool WorldLoadScriptConsultChk(uint32_t module);
// Ask the load script about a member: false when it declines.
bool WorldLoadScriptAsk(uint32_t guid);
void WorldLoadBoot();
void WorldLoadQuit();
void WorldLoadErrorRefresh();
// Record the load-error code a status stands for (cover open, no disc, wrong disc, fatal).
void WorldLoadStatusRecord();
// Until the disc is ready: present its disc-error screen, carry out resets, sleep between polls.
void WorldLoadDiscWait();
// Whether PATH.DAT was read (member files then live under obj/).
bool WorldPathTableReadChk();
// Bytes of the path written into out (at least 19).
void WorldMbrPathMake(uint32_t guid, char* out);
// Test hooks: the loader's nesting and accepted-load state.
int32_t WorldLoadOpenQtyGet();
int32_t WorldLoadOverrideGet();

// ===================== Console layer (WorldSys.Gcn.cpp)

// Create the renderer world with a box from -100000 to +100000 on all axes; null on failure.
RpWorld* WorldSysRwWorldCreate();
void WorldSysRwWorldDestroy(RpWorld* world);
// Open the file-system manager and the disc file system, made the default; false on any failure.
bool WorldSysFsOpen();
void WorldSysFsClose();
// The default file system's status (RtFileSystemStatus), 0 without one.
int32_t WorldSysFsStatusGet();
bool WorldSysFsReadyChk();
bool WorldSysFileExist(const char* name);
RwStream* WorldSysStreamOpen(const char* name);
bool WorldSysStreamClose(RwStream* stream);
// False on a short read.
bool WorldSysStreamRead(RwStream* stream, void* buffer, uint32_t bytes);
bool WorldSysStreamSkip(RwStream* stream, uint32_t bytes);
void WorldSysReadTest(const char* path);
// The run ends as a failure (the host's exit status), whatever ends it later.
void WorldSysRunFailed();
