// The team player module's renderer side: the kit player, the element spheres, the skeletons and
// frames of initialisation, the bones and the per-player textures.
#include "Base/Log.h"
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Map/Map.h"
#include "Source/Rig/Rig.h"
#include "Source/Team/Team.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"

namespace {

constexpr RwUInt32 kOrthonormal = 3;  // the modelling-matrix flags of both frames

RwFrame* FrameMake() {
  RwFrame* f = RwFrameCreate();
  if (f != nullptr) RwFrameGetMatrix(f)->flags = kOrthonormal;
  return f;
}

}  // namespace

RpTeamPlayer* TeamPlyrSysKitPlayer(const TeamPlyrObj_* player) {
  RpTeam* team = player->teamPtr != nullptr ? VkiTeamRwTeamGet(player->teamPtr) : nullptr;
  return team != nullptr ? RpTeamGetPlayer(team, RwInt32(player->playerId)) : nullptr;
}

bool TeamPlyrSysElemSphere(uint32_t index, RwSphere* sphere) {
  RpAtomic* atomic = RpTeamDictionaryGetElement(VkiTeamDictRwDictionaryGet(), index);
  if (atomic == nullptr) return false;
  if (RpAtomicIsBoundingSphereStale(atomic)) _rpAtomicResyncInterpolatedSphere(atomic);
  *sphere = *RpAtomicGetBoundingSphere(atomic);
  return true;
}

void TeamPlyrSysElementSet(RpTeamPlayer* kit, uint32_t slot, int32_t index) {
  if (kit != nullptr) RpTeamPlayerSetElement(kit, RwInt32(slot), index);
}

int32_t TeamPlyrSysElementGet(RpTeamPlayer* kit, uint32_t slot) {
  return kit != nullptr ? RpTeamPlayerGetElement(kit, RwInt32(slot)) : -1;
}

void TeamPlyrSysRadiusGrow(RpTeamPlayer* kit, float radius) {
  RwSphere* s = kit != nullptr ? RpTeamPlayerGetBoundingSphere(kit) : nullptr;
  if (s != nullptr && radius > s->radius) s->radius = radius;
}

void TeamPlyrSysActivitySet(RpTeamPlayer* kit, bool on) {
  if (kit != nullptr) RpTeamPlayerSetActivity(kit, on ? TRUE : FALSE);
}

void TeamPlyrSysShadowSet(RpTeamPlayer* kit, bool on) {
  if (kit != nullptr) RpTeamPlayerSetShadows(kit, on ? TRUE : FALSE);
}

void TeamPlyrSysLodSet(RpTeamPlayer* kit, int32_t level) {
  if (kit != nullptr) RpTeamPlayerSetCurrentLOD(kit, level);
}

void TeamPlyrSysLodSyncSet(RpTeamPlayer* kit, bool sync) {
  if (kit != nullptr) RpTeamPlayerSetSyncLODPerFrame(kit, sync ? TRUE : FALSE);
}

bool TeamPlyrSysSkeletonsBuild(TeamPlyrObj_* player, RpTeamPlayer* kit, bool shadow, const RwSphere* sphere) {
  const uint32_t guid = player->objHdrRec.guidObj;
  RpHAnimHierarchy* visible = VkiRigHierarchyCreate(player->rigGuid);
  if (visible == nullptr) {
    VkLog(VK_LOG_ERROR, "team player %04x: rig %04x is not loaded, the player stays out of the game\n", guid,
          player->rigGuid);
    return true;
  }
  RwFrame* place = FrameMake();
  RwFrame* frame = FrameMake();
  if (place == nullptr || frame == nullptr) {
    VkLog(VK_LOG_ERROR, "team player %04x: no frames for its skeleton\n", guid);
    if (place != nullptr) RwFrameDestroy(place);
    if (frame != nullptr) RwFrameDestroy(frame);
    RpHAnimHierarchyDestroy(visible);
    return false;
  }
  RwFrameAddChild(place, frame);
  RpHAnimFrameSetHierarchy(frame, visible);
  player->rwVisibleHierarchyPtr = visible;
  player->rwHierarchyFramePtr = frame;
  VkiTransformFrameSet(&player->objHdrRec, place);
  player->transformRec.syncFlags |= VKE_TRANSFORM_FLAG_POS | VKE_TRANSFORM_FLAG_ORIENT;
  VkiTransformSync(&player->objHdrRec);
  RtAnimInterpolatorSetKeyFrameCallBacks(visible->currentAnim, rpHANIMSTDKEYFRAMETYPEID);
  // Until a motion blends in, the bones stand at the player's origin rather than nowhere.
  RpHAnimHierarchyUpdateMatrices(visible);
  if (kit != nullptr) {
    RpTeamPlayerSetHierarchyFrame(kit, frame);
    RpTeamPlayerSetActivity(kit, TRUE);
    RpTeamPlayerSetShadows(kit, shadow ? TRUE : FALSE);
    if (RwSphere* s = RpTeamPlayerGetBoundingSphere(kit)) *s = *sphere;
  }
  RpHAnimHierarchy* blending =
      RpHAnimHierarchyCreateFromHierarchy(visible, visible->flags, visible->currentAnim->maxKeyFrameSize);
  if (blending == nullptr) {
    VkLog(VK_LOG_ERROR, "team player %04x: its blending skeleton cannot be made\n", guid);
    return false;
  }
  player->rwBlendingHierarchyPtr = blending;
  if (!RtAnimInterpolatorSetKeyFrameCallBacks(blending->currentAnim, rpHANIMSTDKEYFRAMETYPEID) ||
      !RtAnimInterpolatorCopy(blending->currentAnim, visible->currentAnim)) {
    VkLog(VK_LOG_ERROR, "team player %04x: its blending skeleton cannot copy the visible one\n", guid);
    return false;
  }
  return true;
}

void TeamPlyrSysSkeletonsDestroy(TeamPlyrObj_* player) {
  if (player->rwBlendingHierarchyPtr != nullptr) RpHAnimHierarchyDestroy(player->rwBlendingHierarchyPtr);
  if (player->rwVisibleHierarchyPtr != nullptr) RpHAnimHierarchyDestroy(player->rwVisibleHierarchyPtr);
  player->rwBlendingHierarchyPtr = nullptr;
  player->rwVisibleHierarchyPtr = nullptr;
  RwFrame* place = player->transformRec.rwFramePtr;
  VkiTransformFrameSet(&player->objHdrRec, nullptr);
  if (player->rwHierarchyFramePtr != nullptr) RwFrameDestroy(player->rwHierarchyFramePtr);
  if (place != nullptr) RwFrameDestroy(place);
  player->rwHierarchyFramePtr = nullptr;
}

RwMatrix* TeamPlyrSysBoneMatrix(TeamPlyrObj_* player, int32_t node) {
  RpHAnimHierarchy* v = player->rwVisibleHierarchyPtr;
  if (v == nullptr || v->pMatrixArray == nullptr || node < 0 || node >= v->numNodes) return nullptr;
  return &v->pMatrixArray[node];
}

void TeamPlyrSysMapSet(TeamPlyrObj_* player, uint32_t slot, uint32_t guidDefaultMap, uint32_t guidNewMap,
                       bool dual) {
  RpTeamPlayer* kit = TeamPlyrSysKitPlayer(player);
  const int32_t index = TeamPlyrSysElementGet(kit, slot);
  if (index < 0) return;
  RpMaterial* material = dual ? VkiTeamDictElemDualMaterialGet(uint32_t(index), guidDefaultMap)
                              : VkiTeamDictElemBaseMaterialGet(uint32_t(index), guidDefaultMap);
  if (material == nullptr) return;
  RwTexture* texture = guidNewMap != 0 ? VkiMapTextureGet(guidNewMap) : nullptr;
  RpTeam* team = VkiTeamRwTeamGet(player->teamPtr);
  if (dual)
    RpTeamMaterialSetPlayerDualTexture(team, RwInt32(player->playerId), material, texture);
  else
    RpTeamMaterialSetPlayerTexture(team, RwInt32(player->playerId), material, texture);
}
