// The team module's light and map operations and its 9 globals.
#include "Source/Map/Map.h"
#include "Source/Script/ScriptCallIn.h"
#include "Source/Team/Team.h"
#include "Source/Team/TeamLocal.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/Transform/Transform.h"

// Changes a team's lights, shadow light positions and element textures on script calls, and
// registers the module's globals. Each setter looks its team up by identifier and does nothing
// when it is not loaded. The two light setters record the identifier even without a kit team; the
// other two need one.
void VkeTeamLightDirectionalSet(uint32_t guidTeam, uint32_t guidLight) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr) return;
  team->dirLightGuid = guidLight;
  if (team->rwTeamPtr == nullptr) return;
  // Shadow frame 0 stands in for the directional light, so it follows the new one; when that light
  // has no position, the frame stays put.
  if (team->rwShadow.number == 1 && team->rwShadow.shadowFrames[0] != nullptr)
    if (const RwV3d* pos = VkeTransformPosWsGet(guidLight)) TeamSysShadowFrameMove(team, 0, pos);
  TeamSysLightsSet(team);
}

void VkeTeamLightAmbientSet(uint32_t guidTeam, uint32_t guidLight) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr) return;
  team->ambLightGuid = guidLight;
  if (team->rwTeamPtr != nullptr) TeamSysLightsSet(team);
}

void VkeTeamLightPosSet(uint32_t guidTeam, int32_t index, const RwV3d* pos) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr || team->rwTeamPtr == nullptr || pos == nullptr || index < 0 ||
      index >= TEAM_SHADOW_FRAME_QTY)
    return;
  TeamSysShadowFrameMove(team, index, pos);
}

void VkeTeamMapSet(uint32_t guidTeam, uint32_t guidElem, uint32_t guidDefaultMap, uint32_t guidNewMap) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr || team->rwTeamPtr == nullptr) return;
  // Element and material are both searched in the dictionary current at this call, not in one
  // remembered by the team.
  const uint32_t index = VkiTeamDictElemIdGet(guidElem);
  if (index == TEAMDICT_NO_ELEMENT) return;
  RpMaterial* material = VkiTeamDictElemBaseMaterialGet(index, guidDefaultMap);
  if (material != nullptr) TeamSysTeamTextureSet(team, material, VkiMapTextureGet(guidNewMap));
}

// Each string must match its function's parameters: g an identifier, i an integer, v a vector, and
// what follows > the result.
void VkiTeamModuleRegister() {
  VkiScriptCallInReg(VkeTeamInitialize, "VkgTeamInitialize", "g");
  VkiScriptCallInReg(VkeTeamUnInitialize, "VkgTeamUnInitialize", "g");
  VkiScriptCallInReg(VkeTeamRender, "VkgTeamRender", "g");
  VkiScriptCallInReg(VkeTeamMemberGet, "VkgTeamMemberGet", "gi>g");
  VkiScriptCallInReg(VkeTeamMemberSet, "VkgTeamMemberSet", "ggi");
  VkiScriptCallInReg(VkeTeamLightDirectionalSet, "VkgTeamLightDirectionalSet", "gg");
  VkiScriptCallInReg(VkeTeamLightAmbientSet, "VkgTeamLightAmbientSet", "gg");
  VkiScriptCallInReg(VkeTeamLightPosSet, "VkgTeamLightPosSet", "giv");
  VkiScriptCallInReg(VkeTeamMapSet, "VkgTeamMapSet", "gggg");
}
