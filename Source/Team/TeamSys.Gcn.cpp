// The team module's renderer side: the kit team, its shadow frames, lights, callbacks, lock,
// render and team textures.
#include <cstring>

#include "Platform/RpTeam/RpTeam.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Source/Light/Light.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Team/TeamLocal.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/Transform/Transform.h"

namespace {

constexpr RwReal kShadowDarkness = 0.85f;

RwFrame* FramePlaced(const RwV3d* pos) {
  RwFrame* f = RwFrameCreate();
  if (f == nullptr) return nullptr;
  if (pos != nullptr) RwFrameTranslate(f, pos, rwCOMBINEREPLACE);
  RwFrameUpdateObjects(f);
  return f;
}

}  // namespace

bool TeamSysCreate(TeamObj_* team, uint32_t elems) {
  team->rwTeamPtr = RpTeamCreate(team->teamSize, elems);
  if (team->rwTeamPtr == nullptr) return false;
  RpTeamSetDictionary(team->rwTeamPtr, VkiTeamDictRwDictionaryGet());
  return true;
}

void TeamSysDestroy(TeamObj_* team) {
  if (team->rwTeamPtr != nullptr) RpTeamDestroy(team->rwTeamPtr);
}

// The shadow's light stands where the directional light is, when it is loaded; the plane frame
// stands one unit up.
void TeamSysShadowSetup(TeamObj_* team) {
  if (team->hasShadow == 0) {
    RpTeamSetShadows(team->rwTeamPtr, &TeamDefaultShadow);
    return;
  }
  RpTeamShadows& s = team->rwShadow;
  std::memset(&s, 0, sizeof s);
  s.number = 1;
  s.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  s.shadowValues[0] = kShadowDarkness;
  const RwV3d up = {0.0f, 1.0f, 0.0f};
  s.shadowPlane = FramePlaced(&up);
  s.shadowFrames[0] = FramePlaced(VkeTransformPosWsGet(team->dirLightGuid));
  RpTeamSetShadows(team->rwTeamPtr, &s);
}

void TeamSysShadowDestroy(TeamObj_* team) {
  RpTeamShadows& s = team->rwShadow;
  if (s.shadowPlane != nullptr) RwFrameDestroy(s.shadowPlane);
  for (RwFrame* f : s.shadowFrames)
    if (f != nullptr) RwFrameDestroy(f);
  std::memset(&s, 0, sizeof s);
}

void TeamSysShadowFrameMove(TeamObj_* team, int32_t index, const RwV3d* pos) {
  RwFrame* f = team->rwShadow.shadowFrames[index];
  if (f == nullptr) return;
  RwFrameTranslate(f, pos, rwCOMBINEREPLACE);
  RwFrameUpdateObjects(f);
}

void TeamSysLightsSet(TeamObj_* team) {
  RpTeamSetPersistentLights(team->rwTeamPtr, VkiLightPtrGet(team->dirLightGuid),
                            VkiLightPtrGet(team->ambLightGuid));
}

void TeamSysCallbacksSet(TeamObj_* team) {
  if (team->lodCBScriptGuid != 0) RpTeamSetLODCallBack(team->rwTeamPtr, TeamLodCallback, team);
  RpTeamSetCameraTestSphereCallBack(team->rwTeamPtr, TeamCameraTestSphere);
}

void TeamSysLock(TeamObj_* team, uint32_t flag) {
  RpTeamLock(team->rwTeamPtr, flag);
}

void TeamSysUnlock(TeamObj_* team) {
  RpTeamUnlock(team->rwTeamPtr);
}

void TeamSysRender(TeamObj_* team) {
  RpTeamRender(team->rwTeamPtr, 15);
}

void TeamSysTeamTextureSet(TeamObj_* team, RpMaterial* material, RwTexture* texture) {
  RpTeamMaterialSetTeamTexture(team->rwTeamPtr, material, texture);
}

// The script may unload or uninitialise the team: both wait for the render's end, so the team
// read here stays whole.
RwInt32 TeamLodCallback(RwInt32 playerIndex, void* data) {
  const auto* team = static_cast<const TeamObj_*>(data);
  if (team == nullptr || team->lodCBScriptGuid == 0 || team->destroyPending != 0) return 0;
  const uint32_t guid =
      playerIndex >= 0 && uint32_t(playerIndex) < team->teamSize ? team->playerGuidListPtr[playerIndex] : 0;
  int32_t level = 0;
  VkiScriptCallOut(team->lodCBScriptGuid, 1, "g>i", guid, &level);
  return level;
}

// Plane 1 is the near plane: a sphere that reaches it, not only one wholly beyond it, is outside,
// so a player is never drawn cut open by it. Nothing is reported as crossing.
RwFrustumTestResult TeamCameraTestSphere(const RwCamera* camera, const RwSphere* sphere) {
  if (camera == nullptr || sphere == nullptr) return rwSPHEREINSIDE;
  const RwV3d& c = sphere->center;
  for (int32_t i = 0; i < 6; ++i) {
    const RwPlane& p = camera->frustumPlanes[i];
    const RwReal d = p.normal.x * c.x + p.normal.y * c.y + p.normal.z * c.z - p.distance;
    if (d > sphere->radius) return rwSPHEREOUTSIDE;
    if (i == rwFRUSTUMPLANENEAR && d > -sphere->radius) return rwSPHEREOUTSIDE;
  }
  return rwSPHEREINSIDE;
}
