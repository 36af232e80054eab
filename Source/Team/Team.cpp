// Team members (module 46): loading, unloading and the player slots.
#include "Source/Team/Team.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Team/TeamLocal.h"
#include "Source/World/World.h"

namespace {

void TeamFree(TeamObj_* team) {
  VkiShellMemFree(team->playerGuidListPtr);
  VkiShellMemFree(team);
}

uint32_t TeamFail(TeamObj_* team, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "team %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (team != nullptr) TeamFree(team);
  return 0;
}

uint32_t TeamCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guidObj = r.U32();
  r.S32();  // the type identifier is not read
  uint32_t dict = r.U32(), dirLight = r.U32(), ambLight = r.U32(), lodScript = r.U32();
  int32_t hasShadow = r.S32();
  uint32_t teamSize = r.U32(), playerCount = r.U32();
  if (!r.Ok()) return TeamFail(nullptr, "its 36-byte record is cut short", guidObj);
  if (playerCount > teamSize) return TeamFail(nullptr, "it lists more players than it has slots", guidObj);
  if (4 * uint64_t(playerCount) > VkiWorldMbrIoCbBytesLeftGet())
    return TeamFail(nullptr, "its players run past the end of its file", guidObj);
  if (teamSize > 0x10000u) return TeamFail(nullptr, "it asks for too many player slots", guidObj);
  auto* team = static_cast<TeamObj_*>(VkiShellMemCalloc(1, sizeof(TeamObj_)));
  if (team == nullptr) return TeamFail(nullptr, "no memory for it", guidObj);
  team->objHdrRec.module = VKE_MODULE_ID_TEAM;
  team->objHdrRec.guidObj = guidObj;
  team->teamDictGuid = dict;
  team->dirLightGuid = dirLight;
  team->ambLightGuid = ambLight;
  team->lodCBScriptGuid = lodScript;
  team->hasShadow = hasShadow;
  team->teamSize = teamSize;
  if (teamSize > 0) {
    team->playerGuidListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(teamSize, sizeof(uint32_t)));
    if (team->playerGuidListPtr == nullptr) return TeamFail(team, "no memory for its player slots", guidObj);
  }
  for (uint32_t i = 0; i < playerCount; ++i) team->playerGuidListPtr[i] = r.U32();
  if (!r.Ok()) return TeamFail(team, "its player list is cut short", guidObj);
  VkiWorldMbrSet(&team->objHdrRec);
  return TEAM_IO_SIZE + 4 * playerCount;
}

void TeamDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) TeamFree(reinterpret_cast<TeamObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kTeamIo = {TeamCreate, TeamDestroy};

}  // namespace

TeamObj_* TeamGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_TEAM) return nullptr;
  return reinterpret_cast<TeamObj_*>(hdr);
}

void VkiTeamModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEAM, &kTeamIo);
}

void VkiTeamModuleQuit() {}

uint32_t VkeTeamMemberGet(uint32_t guidTeam, int32_t slot) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr || slot < 0 || uint32_t(slot) >= team->teamSize) return 0;
  return team->playerGuidListPtr[slot];
}

void VkeTeamMemberSet(uint32_t guidTeam, uint32_t guidPlayer, int32_t slot) {
  TeamObj_* team = TeamGet(guidTeam);
  if (team == nullptr || slot < 0 || uint32_t(slot) >= team->teamSize) return;
  team->playerGuidListPtr[slot] = guidPlayer;
}
