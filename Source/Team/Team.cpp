// Team members (module 46): loading and unloading, the player slots, initialisation with its
// players, uninitialisation, the render lock and the render's deferred teardown.
#include "Source/Team/Team.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Team/TeamLocal.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/World/World.h"

// Loads teams as lists of player guids, builds a kit team from them on request, draws it and takes
// it apart again. playerGuidListPtr holds what the slots ask for, while joinedGuidListPtr holds
// who was handed to the kit team, and only the second decides who leaves. During a draw the record
// must stay alive, so unloading and uninitialising only leave marks, which VkeTeamRender acts on
// after the kit returns. unlockedFlag ties the draw to VkiTeamLock: a draw unlocks, and the first
// change after it locks.
RpTeamShadows TeamDefaultShadow;

namespace {

int32_t gRenderDepth = 0;  // teams being drawn, one inside another's script

// Frees memory only, so a kit team must be gone beforehand. Either list may be null, as in a team
// without slots or one whose load failed.
void TeamFree(TeamObj_* team) {
  VkiShellMemFree(team->joinedGuidListPtr);
  VkiShellMemFree(team->playerGuidListPtr);
  VkiShellMemFree(team);
}

// Returns 0, the load's failure result, so that a caller can log, clean up and leave in one
// statement. The team is null until it has been allocated.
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
  // Keeps the fill loop below inside the slot list, which has teamSize entries.
  if (playerCount > teamSize) return TeamFail(nullptr, "it lists more players than it has slots", guidObj);
  // The product is taken in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass.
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
    // The list is zeroed, so slots beyond the players in the file read as empty.
    team->playerGuidListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(teamSize, sizeof(uint32_t)));
    if (team->playerGuidListPtr == nullptr) return TeamFail(team, "no memory for its player slots", guidObj);
  }
  for (uint32_t i = 0; i < playerCount; ++i) team->playerGuidListPtr[i] = r.U32();
  if (!r.Ok()) return TeamFail(team, "its player list is cut short", guidObj);
  VkiWorldMbrSet(&team->objHdrRec);
  // The size consumed includes the list: five players add 20 bytes to the fixed record.
  return TEAM_IO_SIZE + 4 * playerCount;
}

// An initialised team is uninitialised first, so that no player keeps a link to it; while the
// kit draws it, all of that waits for the render's end.
void TeamDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* team = reinterpret_cast<TeamObj_*>(hdr);
  if (team->rendering != 0) {
    // VkeTeamRender still holds this pointer further up the call stack and frees the record
    // itself.
    team->destroyPending = 1;
    return;
  }
  TeamUnInitialize(team);
  TeamFree(team);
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
  std::memset(&TeamDefaultShadow, 0, sizeof TeamDefaultShadow);
  TeamDefaultShadow.number = 0;
}

void VkiTeamModuleQuit() {}

void TeamInitialize(TeamObj_* team) {
  const uint32_t guid = team->objHdrRec.guidObj;
  // During a draw TeamUnInitialize would only set its mark, and a new kit team would be made while
  // the old one was still in place.
  if (team->rendering != 0) {
    VkLog(VK_LOG_ERROR, "team %04x: initialised while it is being drawn, nothing done\n", guid);
    return;
  }
  if (team->rwTeamPtr != nullptr) {
    // Initialising again rebuilds the team with the players in its slots now.
    const size_t bytes = team->teamSize * sizeof(uint32_t);
    // At least one entry is requested, so a null result means lack of memory even for a team
    // without slots.
    auto* slots = static_cast<uint32_t*>(VkiShellMemCalloc(team->teamSize > 0 ? team->teamSize : 1, 4));
    if (slots == nullptr) {
      VkLog(VK_LOG_ERROR, "team %04x: no memory to initialise it again\n", guid);
      return;
    }
    // Uninitialising zeroes the slots, so they are carried across it in this copy.
    if (bytes > 0) std::memcpy(slots, team->playerGuidListPtr, bytes);
    TeamUnInitialize(team);
    if (bytes > 0) std::memcpy(team->playerGuidListPtr, slots, bytes);
    VkiShellMemFree(slots);
  }
  if (team->teamSize > 0) {
    team->joinedGuidListPtr = static_cast<uint32_t*>(VkiShellMemCalloc(team->teamSize, sizeof(uint32_t)));
    if (team->joinedGuidListPtr == nullptr) {
      VkLog(VK_LOG_ERROR, "team %04x: no memory to initialise it\n", guid);
      return;
    }
  }
  // The kit team is sized for its largest player: element counts of 12, 30 and 0 give 30.
  uint32_t elems = 0;
  for (uint32_t i = 0; i < team->teamSize; ++i) {
    const uint32_t n = VkiTeamPlyrElemQtyGet(team->playerGuidListPtr[i]);
    if (n > elems) elems = n;
  }
  if (!TeamSysCreate(team, elems)) {
    VkLog(VK_LOG_ERROR, "team %04x: the kit cannot make a team of %u players of %u elements\n", guid,
          team->teamSize, elems);
    // With no kit team a later TeamInitialize skips the teardown and allocates this list afresh,
    // so it must not be left behind.
    VkiShellMemFree(team->joinedGuidListPtr);
    team->joinedGuidListPtr = nullptr;
    return;
  }
  // The team is made the current member during set-up. The loop below ends with break rather than
  // return, so the saved values are put back in every case.
  const uint32_t savedGuid = VkiWorldMbrCurGuidGet(), savedModule = VkiWorldMbrCurModuleGet();
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_TEAM);
  VkiWorldMbrCurGuidSet(guid);
  TeamSysShadowSetup(team);
  TeamSysLightsSet(team);
  TeamSysCallbacksSet(team);
  for (uint32_t i = 0; i < team->teamSize; ++i) {
    const uint32_t guidPlayer = team->playerGuidListPtr[i];
    if (!VkiTeamPlyrChk(guidPlayer)) continue;  // empty, not loaded, or of another kind
    // Noted before the join, so a player whose join fails is still told to leave at the teardown.
    // Such a failure ends the loop: later players stay out, but the team remains initialised.
    team->joinedGuidListPtr[i] = guidPlayer;
    if (!VkiTeamPlyrTeamJoin(guidPlayer, team, i, team->teamDictGuid != 0, team->hasShadow != 0)) break;
  }
  VkiWorldMbrCurGuidSet(savedGuid);
  VkiWorldMbrCurModuleSet(savedModule);
}

void TeamUnInitialize(TeamObj_* team) {
  if (team->rwTeamPtr == nullptr) return;
  if (team->rendering != 0) {
    team->unInitPending = 1;
    return;
  }
  TeamSysShadowDestroy(team);
  // Goes by the joined list because VkeTeamMemberSet may have changed the slots since. The players
  // leave while the kit team still exists; it is destroyed after them.
  for (uint32_t i = 0; i < team->teamSize; ++i)
    if (team->joinedGuidListPtr != nullptr) VkiTeamPlyrTeamLeave(team->joinedGuidListPtr[i], team);
  if (team->teamSize > 0) std::memset(team->playerGuidListPtr, 0, team->teamSize * sizeof(uint32_t));
  VkiShellMemFree(team->joinedGuidListPtr);
  team->joinedGuidListPtr = nullptr;
  TeamSysDestroy(team);
  team->rwTeamPtr = nullptr;
}

// Does nothing if the flag is already 0, which is also its state from loading until the first
// draw; from then on only the first change of a batch reaches the kit.
void VkiTeamLock(TeamObj_* team, uint32_t flag) {
  if (team == nullptr || team->rwTeamPtr == nullptr || team->unlockedFlag == 0) return;
  TeamSysLock(team, flag);
  team->unlockedFlag = 0;
}

RpTeam* VkiTeamRwTeamGet(const TeamObj_* team) {
  return team != nullptr ? team->rwTeamPtr : nullptr;
}

bool VkiTeamRenderingChk(const TeamObj_* team) {
  return team != nullptr && team->rendering != 0;
}

// The level-of-detail script may unload or uninitialise this team or its players: the kit keeps
// drawing what it has, and the teardown happens here once the render is over.
void VkeTeamRender(uint32_t guid) {
  TeamObj_* team = TeamGet(guid);
  if (team == nullptr || team->rwTeamPtr == nullptr || team->rendering != 0) return;
  if (team->unlockedFlag == 0) {
    TeamSysUnlock(team);
    team->unlockedFlag = 1;
  }
  // From here to the reset below, unloading or uninitialising this team is put off, so the pointer
  // stays good across the kit's call.
  team->rendering = 1;
  ++gRenderDepth;
  TeamSysRender(team);
  --gRenderDepth;
  team->rendering = 0;
  // Only the outermost draw flushes the players, since an enclosing team may still be drawing
  // them.
  if (gRenderDepth == 0) VkiTeamPlyrPendingFlush();
  // The rendering mark is already 0, so the teardown now really runs. An unload outranks a pending
  // uninitialisation: it covers both, and the record is gone afterwards.
  if (team->destroyPending != 0) {
    TeamUnInitialize(team);
    TeamFree(team);
    return;
  }
  if (team->unInitPending != 0) {
    team->unInitPending = 0;
    TeamUnInitialize(team);
  }
}

void VkeTeamInitialize(uint32_t guid) {
  if (TeamObj_* team = TeamGet(guid)) TeamInitialize(team);
}

void VkeTeamUnInitialize(uint32_t guid) {
  if (TeamObj_* team = TeamGet(guid)) TeamUnInitialize(team);
}

// Reads the requested slots, which may differ from the players being drawn if they were changed
// after the last initialisation.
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
