// The world module's interface: the member registry, the owner tag, loading and the disc-error code.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiWorldModuleBoot();
void VkiWorldModuleQuit();
void VkiWorldModuleRegister();

// The member and module on whose behalf work is done (stamped into heap blocks).
void VkiWorldMbrCurGuidSet(uint32_t guid);
uint32_t VkiWorldMbrCurGuidGet();
void VkiWorldMbrCurModuleSet(uint32_t module);
uint32_t VkiWorldMbrCurModuleGet();

// ===================== Registry

// Null when not loaded or when the identifier is 0x8000 or above.
VkeObjHdrRec_* VkiWorldMbrGet(uint32_t guid);
// Register a created member under its guidObj (the last step of a create callback).
void VkiWorldMbrSet(VkeObjHdrRec_* hdr);
// Replace the pointer stored for an identifier (a member rebuilt in place).
void VkiWorldMbrChg(uint32_t guid, VkeObjHdrRec_* hdr);
struct RpWorld;
RpWorld* VkiWorldRwPtrGet();

void VkiWorldMbrUnload(uint32_t guid);
VkeRefRec_ VkiWorldMbrRefGuidGet(const VkeObjHdrRec_* hdr, int32_t index);
void VkiWorldMbrRefGuidSet(VkeObjHdrRec_* hdr, int32_t index, uint32_t guid);
// Release every non-zero entry of a reference list taken off a member (one reference each), then
// free the list: a member rebuilt in place gives up its old list once the new one holds.
void VkiWorldMbrRefArrRelease(VkeRefRec_* arr, int32_t qty);

void VkiWorldMbrDestroyAll();
// True while the member is being destroyed (its hooks run): it must not be rebuilt in place then.
bool VkiWorldMbrDestroyingChk(uint32_t guid);
void VkiWorldMemGroupDestroy(int16_t group);
void VkiWorldRefresh();

// ===================== Loading

struct RwStream;

// A module's pair of member callbacks: loadCb reads one record (positioned after its module byte)
// and returns the bytes it consumed, 0 on failure; unloadCb frees the object.
struct VkiWorldMbrIoRec_ {
  uint32_t (*loadCb)(RwStream* stream);
  void (*unloadCb)(VkeObjHdrRec_* hdr);
};

void VkiWorldMbrIoCbSet(uint32_t module, const VkiWorldMbrIoRec_* pair);
// The reference list in force while a member file loads (resolves reference indices).
uint32_t VkiWorldMbrIoCbGuidGet(int32_t index);
void VkiWorldMbrIoCbGuidSet(int32_t index, uint32_t guid);
// Bytes of the member file left for the record being read by a load callback: arrays whose size
// comes from the file must fit in them before anything is allocated.
uint32_t VkiWorldMbrIoCbBytesLeftGet();
// Load one member embedded in a package stream; the bytes consumed, 0 on failure.
uint32_t VkiWorldMbrStreamLoad(uint32_t guid, RwStream* stream);
// Queue a one-byte read test of a file for the next world refresh.
void VkiWorldReadAccessibleChk(const char* path);

// ===================== World database

struct VkeQtRec_;
using VkiWorldDbNodeCb = void (*)(VkeQtRec_* qt, int32_t x, int32_t z, int32_t level, void* objCb,
                                  void* userData);
using VkiWorldDbObjCb = void (*)(VkeObjHdrRec_* hdr, void* userData);
using VkiWorldDbSegObjCb = void (*)(VkeObjHdrRec_* hdr, VkeLine_* seg, void* paramPtr, void* userData);

void VkiWorldDbMbrDel(VkeObjHdrRec_* hdr);
void VkiWorldDbMbrUpdate(VkeObjHdrRec_* hdr);
void VkiWorldDbWalk(const VkeBBox_* box, VkiWorldDbNodeCb nodeCb, VkiWorldDbObjCb objCb, void* userData);
void VkiWorldDbWalkSegTest(VkeLine_* seg, void* paramPtr, VkiWorldDbNodeCb nodeCb, VkiWorldDbSegObjCb objCb,
                           void* userData);
void VkiWorldDbDestroyAll();

// ===================== Script-facing operations

void VkeWorldMbrLoad(uint32_t guid);
void VkeWorldMbrUnload(uint32_t guid);
int32_t VkeWorldMbrRefCountGet(uint32_t guid);
int32_t VkeWorldMbrTypeGet(uint32_t guid);
int32_t VkeWorldMbrTypeCanEvolveCk(uint32_t guid);
int32_t VkeWorldMbrTypeCanRenderCk(uint32_t guid);
const char* VkeWorldMbrGuidToStr(uint32_t guid);
uint32_t VkeWorldMbrStrToGuid(const char* str);
uint32_t VkiWorldObjStrToGuid(const char* str);
uint32_t VkeWorldMbrGuidToNum(uint32_t guid);
uint32_t VkeWorldMbrNumToGuid(uint32_t num);
uint32_t VkeWorldTransformableMbrNextGet(uint32_t start);
uint32_t VkeWorldTransformableMbrPrevGet(uint32_t start);
int16_t VkeWorldMemGroupGet();
void VkeWorldMemGroupSet(int16_t group);
void VkeWorldMemGroupUnload(int16_t group);
void VkeWorldRefresh();
void VkeWorldMbrLoadEventSet(uint32_t guid);
uint32_t VkeWorldMbrLoadCallbackScriptGet();
void VkeWorldMbrLoadCallbackScriptSet(uint32_t guid);
void VkeWorldMbrLoadErrorCallbackScriptSet(uint32_t guid);
int32_t VkeWorldMbrLoadErrorDiscNoneCheck();
int32_t VkeWorldMbrLoadErrorDiscRetryCheck();
int32_t VkeWorldMbrLoadErrorDiscTrayOpenCheck();
int32_t VkeWorldMbrLoadErrorDiscWrongCheck();
int32_t VkeWorldMbrLoadErrorFatalCheck();
void VkeWorldDbCreate(uint32_t type, int32_t depth, float xLen, float zLen);
void VkeWorldDbDestroy(uint32_t type);
void VkeWorldDbDestroyAll();

// ===================== Disc errors

// Load-error codes of the disc file system.
enum GcnDVDError {
  GCN_ERROR_NONE = 1,
  GCN_ERROR_FATAL = 2,
  GCN_ERROR_NO_DISK = 3,
  GCN_ERROR_DOOR_OPEN = 4,
  GCN_ERROR_WRONG_DISK = 5,
  GCN_ERROR_BAD_DISK = 6,
  GCN_ERROR_BAD_USER_DATA = 7,
  GCN_ERROR_WAIT = 8,
};

void WorldMbrLoadErrorCodeSet(int32_t code);
void WorldMbrLoadErrorCodeClear();
// The disc file system's error callback; always 1.
int32_t WorldMbrLoadErrorCallback(GcnDVDError error);
int32_t VkiWorldMbrLoadErrorDiscAnyCheck();
int32_t VkiWorldMbrLoadErrorDiscFatalCheck();
