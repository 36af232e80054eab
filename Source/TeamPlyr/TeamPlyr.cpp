// Team player members (module 49): placed members with element slots and a rig, loading and
// unloading, their part of their team's initialisation, evolve and the bone getters.
#include "Source/TeamPlyr/TeamPlyr.h"

#include "Base/Log.h"
#include "Platform/Rw/RwTypes.h"
#include "Source/Clock/Clock.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Team/Team.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"
#include "Source/World/World.h"

namespace {

TeamPlyrObj_* gPendingPtr = nullptr;  // unloaded during a render, freed at its end

void TeamPlyrFree(TeamPlyrObj_* player) {
  VkiMotionListFree(&player->motionListPtr);
  VkiShellMemFree(player->elemListPtr);
  VkiShellMemFree(player);
}

uint32_t TeamPlyrFail(TeamPlyrObj_* player, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "team player %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (player != nullptr) TeamPlyrFree(player);
  return 0;
}

// Players are placed but join no visibility set at load, and get their frames only when their
// team is initialised.
uint32_t TeamPlyrCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  r.S32();  // the type identifier is not read
  VkiSpatialIoRec spatial;
  bool spatialOk = VkiSpatialIoRead(r, &spatial);
  uint32_t maxElemCount = r.U32(), elemCount = r.U32(), rigGuid = r.U32();
  if (!spatialOk || !r.Ok()) return TeamPlyrFail(nullptr, "its 76-byte record is cut short", guidObj);
  if (elemCount > maxElemCount)
    return TeamPlyrFail(nullptr, "it lists more elements than it has slots", guidObj);
  if (4 * uint64_t(elemCount) > VkiWorldMbrIoCbBytesLeftGet())
    return TeamPlyrFail(nullptr, "its elements run past the end of its file", guidObj);
  if (maxElemCount > 0x10000u) return TeamPlyrFail(nullptr, "it asks for too many element slots", guidObj);
  auto* player = static_cast<TeamPlyrObj_*>(VkiShellMemCalloc(1, sizeof(TeamPlyrObj_)));
  if (player == nullptr) return TeamPlyrFail(nullptr, "no memory for it", guidObj);
  player->objHdrRec.module = VKE_MODULE_ID_TEAMPLYR;
  player->objHdrRec.guidObj = guidObj;
  player->elemCount = maxElemCount;
  player->rigGuid = rigGuid;
  VkiTransformSpatialApply(&player->objHdrRec, &spatial);
  VkiTransformScaleSet(&player->objHdrRec, &spatial.scale);
  if (maxElemCount > 0) {
    player->elemListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(maxElemCount, sizeof(uint32_t)));
    if (player->elemListPtr == nullptr)
      return TeamPlyrFail(player, "no memory for its element slots", guidObj);
  }
  for (uint32_t i = 0; i < elemCount; ++i) player->elemListPtr[i] = r.U32();
  if (!r.Ok()) return TeamPlyrFail(player, "its element list is cut short", guidObj);
  VkiWorldMbrSet(&player->objHdrRec);
  return TEAMPLYR_IO_SIZE + 4 * elemCount;
}

void TeamPlyrLeave(TeamPlyrObj_* player) {
  VkiMotionListFree(&player->motionListPtr);
  TeamPlyrSysSkeletonsDestroy(player);
  VkiTransformFrameSet(&player->objHdrRec, nullptr);
  player->teamPtr = nullptr;
}

// The kit may be drawing the player's team right now (a level-of-detail script unloading it): its
// skeletons and frames are then kept until the render ends.
void TeamPlyrDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  VkiWorldDbMbrDel(hdr);
  auto* player = reinterpret_cast<TeamPlyrObj_*>(hdr);
  if (player->teamPtr != nullptr && VkiTeamRenderingChk(player->teamPtr)) {
    player->pendingNextPtr = gPendingPtr;
    gPendingPtr = player;
    return;
  }
  if (player->teamPtr != nullptr) TeamPlyrLeave(player);
  TeamPlyrFree(player);
}

const VkiWorldMbrIoRec_ kTeamPlyrIo = {TeamPlyrCreate, TeamPlyrDestroy};

}  // namespace

TeamPlyrObj_* TeamPlyrGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEAMPLYR) return nullptr;
  return reinterpret_cast<TeamPlyrObj_*>(hdr);
}

TeamObj_* TeamPlyrTeamGet(uint32_t guid) {
  const TeamPlyrObj_* player = TeamPlyrGet(guid);
  return player != nullptr ? player->teamPtr : nullptr;
}

void VkiTeamPlyrModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAMPLYR, &kTeamPlyrIo);
}

void VkiTeamPlyrModuleQuit() {}

RwMatrix* VkiTeamPlyrHierarchyMatrixGet(VkeObjHdrRec_* hdr, int32_t nodeIndex) {
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEAMPLYR || VkiWorldMbrGet(hdr->guidObj) != hdr)
    return nullptr;
  return TeamPlyrSysBoneMatrix(reinterpret_cast<TeamPlyrObj_*>(hdr), nodeIndex);
}

bool VkiTeamPlyrChk(uint32_t guid) {
  return TeamPlyrGet(guid) != nullptr;
}

uint32_t VkiTeamPlyrElemQtyGet(uint32_t guid) {
  const TeamPlyrObj_* player = TeamPlyrGet(guid);
  return player != nullptr ? player->elemCount : 0;
}

bool VkiTeamPlyrTeamJoin(uint32_t guid, TeamObj_* team, uint32_t slot, bool useDict, bool shadow) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr) return true;
  // A player already in a team (listed twice, or still in another team) gives up its skeletons
  // and frames first: the last slot to take it keeps it.
  if (player->teamPtr != nullptr) TeamPlyrLeave(player);
  player->playerId = slot;
  player->teamPtr = team;
  RpTeamPlayer* kit = TeamPlyrSysKitPlayer(player);
  RwSphere sphere = {{0.0f, 0.0f, 0.0f}, 0.0f};
  for (uint32_t j = 0; j < player->elemCount; ++j) {
    const uint32_t index = useDict && player->elemListPtr[j] != 0
                               ? VkiTeamDictElemIdGet(player->elemListPtr[j])
                               : TEAMDICT_NO_ELEMENT;
    TeamPlyrSysElementSet(kit, j, int32_t(index));
    RwSphere s;
    if (index != TEAMDICT_NO_ELEMENT && TeamPlyrSysElemSphere(index, &s) && s.radius > sphere.radius)
      sphere = s;
  }
  return TeamPlyrSysSkeletonsBuild(player, kit, shadow, &sphere);
}

void VkiTeamPlyrTeamLeave(uint32_t guid, const TeamObj_* team) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player != nullptr && player->teamPtr == team) TeamPlyrLeave(player);
}

void VkiTeamPlyrPendingFlush() {
  while (TeamPlyrObj_* player = gPendingPtr) {
    gPendingPtr = player->pendingNextPtr;
    TeamPlyrLeave(player);
    TeamPlyrFree(player);
  }
}

void VkeTeamPlyrRigSet(uint32_t guidPlayer, uint32_t guidRig) {
  TeamPlyrObj_* player = TeamPlyrGet(guidPlayer);
  if (player != nullptr) player->rigGuid = guidRig;
}

// An event script may unload the player inside the motion evolve: it is looked up again before
// the blend.
void VkeTeamPlyrEvolve(uint32_t guid) {
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  if (player == nullptr) return;
  VkiClockGameTsObjSet(&player->objHdrRec);
  VkiTransformSync(&player->objHdrRec);
  if (VkiMotionListFirst(player->motionListPtr) == nullptr) return;
  RwV3d dropped;
  VkiMotionListEvolve(&player->motionListPtr, &player->objHdrRec, 1.0f, &dropped);
  if (TeamPlyrGet(guid) != player || VkiMotionListFirst(player->motionListPtr) == nullptr) return;
  if (player->rwBlendingHierarchyPtr == nullptr || player->rwVisibleHierarchyPtr == nullptr) return;
  VkiMotionListBlend(&player->motionListPtr, player->rwBlendingHierarchyPtr, player->rwVisibleHierarchyPtr,
                     player->rigGuid);
}

RwV3d* VkeTeamPlyrBonePosGet(uint32_t guid, int32_t bone) {
  static RwV3d pos;
  TeamPlyrObj_* player = TeamPlyrGet(guid);
  const RwMatrix* m = player != nullptr ? TeamPlyrSysBoneMatrix(player, bone) : nullptr;
  if (m == nullptr) return nullptr;
  pos = m->pos;
  return &pos;
}
