// The team module's interface: team members, each a squad of player slots drawn by the team
// plugin. Records name their dictionary, lights, script and players by plain identifier: none of
// them need be loaded, and every use looks them up.
//
// Choices where a team's life is open:
// - Initialising an initialised team uninitialises it first, so nothing of the first kit team,
//   its shadow frames or the players' skeletons is left behind; the slots are kept, so the team is
//   rebuilt with the players in them (an uninitialisation asked for by a script empties them).
// - Unloading an initialised team uninitialises it first: its players lose their skeletons, frames
//   and team link, the kit team goes.
// - A team unloaded or uninitialised by a level-of-detail script while the kit draws it is torn
//   down when its render ends (it is unregistered at once); initialising or rendering it again
//   from inside its own render is refused.
// - Initialisation keeps `unlockedFlag` as it was: a new kit team takes changes at once while
//   unlocked, so a team that was unlocked before renders without another unlock.
// - Initialisation skips a slot whose member is not a team player.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct RpTeam;
struct TeamObj_;

void VkiTeamModuleBoot();
void VkiTeamModuleQuit();
void VkiTeamModuleRegister();

// Lock flags of a batch of player changes.
constexpr uint32_t VKE_TEAM_LOCK_PLAYERS = 2;   // elements, activity
constexpr uint32_t VKE_TEAM_LOCK_LODS = 4;      // levels of detail
constexpr uint32_t VKE_TEAM_LOCK_SHADOWS = 64;  // shadows

// ===================== For the team player module (the team is an initialised one)

// A batch of changes locks once, with the first change's flag: the kit team is locked when the
// team stands unlocked, and the next render unlocks it.
void VkiTeamLock(TeamObj_* team, uint32_t flag);
RpTeam* VkiTeamRwTeamGet(const TeamObj_* team);
// True while the kit draws the team (its level-of-detail script is running).
bool VkiTeamRenderingChk(const TeamObj_* team);

// ===================== Script-facing operations (a missing or uninitialised team does nothing)

void VkeTeamInitialize(uint32_t guid);
void VkeTeamUnInitialize(uint32_t guid);
void VkeTeamRender(uint32_t guid);
// The player identifier in the slot; 0 for an empty slot, a slot outside the team or no team.
uint32_t VkeTeamMemberGet(uint32_t guidTeam, int32_t slot);
// Stores the identifier, loaded or not; it takes effect at the next initialisation.
void VkeTeamMemberSet(uint32_t guidTeam, uint32_t guidPlayer, int32_t slot);
// The shadow's light moves only when the light is loaded.
void VkeTeamLightDirectionalSet(uint32_t guidTeam, uint32_t guidLight);
void VkeTeamLightAmbientSet(uint32_t guidTeam, uint32_t guidLight);
// Shadow frames 0 to 3 only.
void VkeTeamLightPosSet(uint32_t guidTeam, int32_t index, const RwV3d* pos);
void VkeTeamMapSet(uint32_t guidTeam, uint32_t guidElem, uint32_t guidDefaultMap, uint32_t guidNewMap);
