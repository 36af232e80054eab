// The world's script-facing operations and the registration of its script globals.
#include <initializer_list>

#include "Source/Script/ScriptCallIn.h"
#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

namespace {

// Gives scripts access to the member registry and to the settings in worldObj that steer loading.
// Queries look a member up by identifier and answer 0 when it is not loaded, while load and unload
// go through the reference count. The setters only store a value; member registration and the load
// path read it later. The register function at the end binds these operations, and others of the
// world module, to their script names.
bool ModuleInChk(uint32_t guid, std::initializer_list<uint8_t> modules) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr) return false;
  for (uint8_t m : modules)
    if (hdr->module == m) return true;
  return false;
}

}  // namespace

void VkeWorldMbrLoad(uint32_t guid) {
  // A load request takes a reference, which VkeWorldMbrUnload gives back, so scripts should pair
  // the two calls.
  WorldMbrRefCntInc(guid);
}
void VkeWorldMbrUnload(uint32_t guid) {
  WorldMbrRefCntDec(guid);
}

int32_t VkeWorldMbrRefCountGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // VkiWorldMbrGet gives null for an empty slot and for an identifier beyond the table, so both
  // read as a count of 0.
  return hdr != nullptr ? hdr->refCount : 0;
}

int32_t VkeWorldMbrTypeGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The type is the member's module number, the same value that ModuleInChk compares.
  return hdr != nullptr ? hdr->module : 0;
}

int32_t VkeWorldMbrTypeCanEvolveCk(uint32_t guid) {
  // A narrower list than the one for rendering: maps, prims and texts can render but do not count
  // as evolving.
  return ModuleInChk(guid,
                     {VKE_MODULE_ID_ACTOR, VKE_MODULE_ID_PARTICLE, VKE_MODULE_ID_SKY, VKE_MODULE_ID_TERRAIN});
}

int32_t VkeWorldMbrTypeCanRenderCk(uint32_t guid) {
  return ModuleInChk(guid,
                     {VKE_MODULE_ID_ACTOR, VKE_MODULE_ID_MAP, VKE_MODULE_ID_PARTICLE, VKE_MODULE_ID_PRIM,
                      VKE_MODULE_ID_SKY, VKE_MODULE_ID_TERRAIN, VKE_MODULE_ID_TEXT});
}

// The bridge's "g" conversions do the work: a member table in, its number out, and back.
uint32_t VkeWorldMbrGuidToNum(uint32_t guid) {
  return guid;
}
uint32_t VkeWorldMbrNumToGuid(uint32_t num) {
  return num;
}

int16_t VkeWorldMemGroupGet() {
  // VkiWorldMbrSet stamps this group into a member as it is registered.
  return worldObj.memGroupId;
}
void VkeWorldMemGroupSet(int16_t group) {
  // Members already registered keep the group they were given; only later registrations pick up
  // the new one.
  worldObj.memGroupId = group;
}
void VkeWorldMemGroupUnload(int16_t group) {
  VkiWorldMemGroupDestroy(group);
}

void VkeWorldMbrLoadEventSet(uint32_t guid) {
  // The load path fires this event after the load script has accepted the member and before its
  // records are read; 0 means no event.
  worldObj.mbrLoadEventGuid = guid;
}
uint32_t VkeWorldMbrLoadCallbackScriptGet() {
  return worldObj.mbrLoadScriptGuid;
}
void VkeWorldMbrLoadCallbackScriptSet(uint32_t guid) {
  // This script is asked before a member loads and can refuse it by answering false. It is not
  // asked for group members or while an accepted load is in progress, and 0 turns the question
  // off.
  worldObj.mbrLoadScriptGuid = guid;
}
void VkeWorldMbrLoadErrorCallbackScriptSet(uint32_t guid) {
  // When set, this script replaces the built-in disc error screen: WorldMbrLoadErrorCallback
  // passes it the error code and draws nothing itself. With 0 the screen is shown.
  worldObj.mbrLoadErrorScriptGuid = guid;
}

void VkiWorldModuleRegister() {
  // In the signatures g is a member identifier, converted between the script's member table and
  // its number. An empty side of '>' means no arguments or no result.
  VkiScriptCallInReg(VkeWorldMbrLoad, "VkgWorldMbrLoad", "g");
  VkiScriptCallInReg(VkeWorldMbrUnload, "VkgWorldMbrUnload", "g");
  VkiScriptCallInReg(VkeWorldMbrRefCountGet, "VkgWorldMbrRefCountGet", "g>i");
  VkiScriptCallInReg(VkeWorldMbrTypeGet, "VkgWorldMbrTypeGet", "g>i");
  // The '?' result hands the int32_t answer to the script as a boolean, where 'i' would give a
  // number.
  VkiScriptCallInReg(VkeWorldMbrTypeCanEvolveCk, "VkgWorldMbrTypeCanEvolveCk", "g>?");
  VkiScriptCallInReg(VkeWorldMbrTypeCanRenderCk, "VkgWorldMbrTypeCanRenderCk", "g>?");
  VkiScriptCallInReg(VkeWorldMbrGuidToStr, "VkgWorldMbrGuidToStr", "g>s");
  VkiScriptCallInReg(VkeWorldMbrStrToGuid, "VkgWorldMbrStrToGuid", "s>g");
  // The differing letters do the conversion here: the argument arrives as g and the same value
  // leaves as I, a plain unsigned number. The next line does the reverse.
  VkiScriptCallInReg(VkeWorldMbrGuidToNum, "VkgWorldMbrGuidToNum", "g>I");
  VkiScriptCallInReg(VkeWorldMbrNumToGuid, "VkgWorldMbrNumToGuid", "I>g");
  VkiScriptCallInReg(VkeWorldTransformableMbrNextGet, "VkgWorldTransformableMbrNextGet", "g>g");
  VkiScriptCallInReg(VkeWorldTransformableMbrPrevGet, "VkgWorldTransformableMbrPrevGet", "g>g");
  // w matches the int16_t group number, in the getter's result and in the arguments of the two
  // calls below.
  VkiScriptCallInReg(VkeWorldMemGroupGet, "VkgWorldMemGroupGet", ">w");
  VkiScriptCallInReg(VkeWorldMemGroupSet, "VkgWorldMemGroupSet", "w");
  VkiScriptCallInReg(VkeWorldMemGroupUnload, "VkgWorldMemGroupUnload", "w");
  VkiScriptCallInReg(VkeWorldRefresh, "VkgWorldRefresh", "");
  VkiScriptCallInReg(VkeWorldMbrLoadEventSet, "VkgWorldMbrLoadEventSet", "g");
  VkiScriptCallInReg(VkeWorldMbrLoadCallbackScriptGet, "VkgWorldMbrLoadCallbackScriptGet", ">g");
  VkiScriptCallInReg(VkeWorldMbrLoadCallbackScriptSet, "VkgWorldMbrLoadCallbackScriptSet", "g");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorCallbackScriptSet, "VkgWorldMbrLoadErrorCallbackScriptSet", "g");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorDiscNoneCheck, "VkgWorldMbrLoadErrorDiscNoneCheck", ">?");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorDiscRetryCheck, "VkgWorldMbrLoadErrorDiscRetryCheck", ">?");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorDiscTrayOpenCheck, "VkgWorldMbrLoadErrorDiscTrayOpenCheck", ">?");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorDiscWrongCheck, "VkgWorldMbrLoadErrorDiscWrongCheck", ">?");
  VkiScriptCallInReg(VkeWorldMbrLoadErrorFatalCheck, "VkgWorldMbrLoadErrorFatalCheck", ">?");
  VkiScriptCallInReg(VkeWorldDbCreate, "VkgWorldDbCreate", "Iiff");
  VkiScriptCallInReg(VkeWorldDbDestroy, "VkgWorldDbDestroy", "I");
  VkiScriptCallInReg(VkeWorldDbDestroyAll, "VkgWorldDbDestroyAll", "");
}
