// The team player module's script-facing operations on the kit player and the motions, and its 17
// globals.
#include "Platform/Rw/RwTypes.h"
#include "Source/Clock/Clock.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Team/Team.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"
#include "Source/World/World.h"

namespace {

// The player of an initialised team, after the team's kit team is locked with the flag.
RpTeamPlayer* LockedKitPlayer(uint32_t guid, uint32_t flag) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr || player->teamPtr == nullptr) return nullptr;
  VkiTeamLock(player->teamPtr, flag);
  return TeamPlyrSysKitPlayer(player);
}

VkiMotionListRec_* Entry(uint32_t guid, uint32_t guidMotion) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  return player != nullptr ? VkiMotionListFind(player->motionListPtr, guidMotion) : nullptr;
}

void MapSet(uint32_t guid, int32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap, bool dual) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr || player->teamPtr == nullptr || slot < 0 || uint32_t(slot) >= player->elemCount)
    return;
  TeamPlyrSysMapSet(player, uint32_t(slot), guidDefaultMap, guidNewMap, dual);
}

}  // namespace

void VkeTeamPlyrPartSet(uint32_t guid, uint32_t slot, uint32_t guidElem) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr || slot >= player->elemCount) return;
  player->elemListPtr[slot] = guidElem;
  if (player->teamPtr == nullptr) return;
  VkiTeamLock(player->teamPtr, VKE_TEAM_LOCK_PLAYERS);
  RpTeamPlayer* kit = TeamPlyrSysKitPlayer(player);
  uint32_t index = TEAMDICT_NO_ELEMENT;
  if (guidElem != 0) {
    index = VkiTeamDictElemIdGet(guidElem);
    RwSphere s;
    if (index != TEAMDICT_NO_ELEMENT && TeamPlyrSysElemSphere(index, &s))
      TeamPlyrSysRadiusGrow(kit, 2.0f * s.radius);
  }
  TeamPlyrSysElementSet(kit, slot, int32_t(index));
}

void VkeTeamPlyrEnable(uint32_t guid, bool on) {
  if (RpTeamPlayer* kit = LockedKitPlayer(guid, VKE_TEAM_LOCK_PLAYERS)) TeamPlyrSysActivitySet(kit, on);
}

void VkeTeamPlyrCurrentLodSet(uint32_t guid, int32_t level) {
  if (RpTeamPlayer* kit = LockedKitPlayer(guid, VKE_TEAM_LOCK_LODS)) TeamPlyrSysLodSet(kit, level);
}

void VkeTeamPlyrLodSyncSet(uint32_t guid, bool sync) {
  if (RpTeamPlayer* kit = LockedKitPlayer(guid, VKE_TEAM_LOCK_LODS)) TeamPlyrSysLodSyncSet(kit, sync);
}

void VkeTeamPlyrShadowEnable(uint32_t guid, bool on) {
  if (RpTeamPlayer* kit = LockedKitPlayer(guid, VKE_TEAM_LOCK_SHADOWS)) TeamPlyrSysShadowSet(kit, on);
}

void VkeTeamPlyrMapSet(uint32_t guid, int32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap) {
  MapSet(guid, slot, guidDefaultMap, guidNewMap, false);
}

void VkeTeamPlyrMapDecalSet(uint32_t guid, int32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap) {
  MapSet(guid, slot, guidDefaultMap, guidNewMap, true);
}

void VkeTeamPlyrMotionStart(uint32_t guid, uint32_t guidMotion) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr) return;
  VkiClockGameTsObjSet(&player->objHdrRec);
  const uint32_t savedGuid = VkiWorldMbrCurGuidGet(), savedModule = VkiWorldMbrCurModuleGet();
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_TEAMPLYR);
  VkiWorldMbrCurGuidSet(guid);
  VkiMotionListMotionAdd(guidMotion, &player->motionListPtr, &player->objHdrRec.ts);
  VkiWorldMbrCurGuidSet(savedGuid);
  VkiWorldMbrCurModuleSet(savedModule);
}

void VkeTeamPlyrMotionStop(uint32_t guid, uint32_t guidMotion) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player != nullptr)
    VkiMotionListRecRemove(&player->motionListPtr, VkiMotionListFind(player->motionListPtr, guidMotion));
}

void VkeTeamPlyrMotionStopAll(uint32_t guid) {
  if (TeamPlyrObj_* player = TeamPlyrGet(guid)) VkiMotionListFree(&player->motionListPtr);
}

void VkeTeamPlyrMotionSpeedSet(uint32_t guid, uint32_t guidMotion, float speed) {
  if (VkiMotionListRec_* r = Entry(guid, guidMotion)) r->speed = speed;
}

void VkeTeamPlyrMotionTimeSet(uint32_t guid, uint32_t guidMotion, float time) {
  VkiMotionListRec_* r = Entry(guid, guidMotion);
  if (r != nullptr && time >= 0.0f && time <= r->duration) r->elapsedTime = time;
}

void VkeTeamPlyrMotionWeightSet(uint32_t guid, uint32_t guidMotion, float weight) {
  if (!(weight >= 0.0f && weight <= 1.0f)) return;
  if (VkiMotionListRec_* r = Entry(guid, guidMotion)) r->weight = weight;
}

void VkeTeamPlyrMotionMirroredSet(uint32_t guid, uint32_t guidMotion, bool mirrored) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr) return;
  for (VkiMotionListRec_* r = VkiMotionListFirst(player->motionListPtr); r != nullptr;
       r = VkiMotionListNext(r))
    if (r->guidMotion == guidMotion) r->mirror = mirrored ? 1 : 0;
}

void VkiTeamPlyrModuleRegister() {
  VkiScriptCallInReg(VkeTeamPlyrEvolve, "VkgTeamPlyrEvolve", "g");
  VkiScriptCallInReg(VkeTeamPlyrBonePosGet, "VkgTeamPlyrBonePosGet", "gi>v");
  VkiScriptCallInReg(VkeTeamPlyrPartSet, "VkgTeamPlyrPartSet", "gIg");
  VkiScriptCallInReg(VkeTeamPlyrRigSet, "VkgTeamPlyrRigSet", "gg");
  VkiScriptCallInReg(VkeTeamPlyrEnable, "VkgTeamPlyrEnable", "g?");
  VkiScriptCallInReg(VkeTeamPlyrCurrentLodSet, "VkgTeamPlyrCurrentLodSet", "gi");
  VkiScriptCallInReg(VkeTeamPlyrLodSyncSet, "VkgTeamPlyrLodSyncSet", "g?");
  VkiScriptCallInReg(VkeTeamPlyrShadowEnable, "VkgTeamPlyrShadowEnable", "g?");
  VkiScriptCallInReg(VkeTeamPlyrMapSet, "VkgTeamPlyrMapSet", "gigg");
  VkiScriptCallInReg(VkeTeamPlyrMapDecalSet, "VkgTeamPlyrMapDecalSet", "gigg");
  VkiScriptCallInReg(VkeTeamPlyrMotionStart, "VkgTeamPlyrMotionStart", "gg");
  VkiScriptCallInReg(VkeTeamPlyrMotionStop, "VkgTeamPlyrMotionStop", "gg");
  VkiScriptCallInReg(VkeTeamPlyrMotionStopAll, "VkgTeamPlyrMotionStopAll", "g");
  VkiScriptCallInReg(VkeTeamPlyrMotionSpeedSet, "VkgTeamPlyrMotionSpeedSet", "ggf");
  VkiScriptCallInReg(VkeTeamPlyrMotionTimeSet, "VkgTeamPlyrMotionTimeSet", "ggf");
  VkiScriptCallInReg(VkeTeamPlyrMotionWeightSet, "VkgTeamPlyrMotionWeightSet", "ggf");
  VkiScriptCallInReg(VkeTeamPlyrMotionMirroredSet, "VkgTeamPlyrMotionMirroredSet", "gg?");
}
