// The team module's interface: team members, each a squad of player slots drawn by the team
// plugin. Records name their dictionary, lights, script and players by plain identifier: none of
// them need be loaded.
#pragma once

#include <cstdint>

void VkiTeamModuleBoot();
void VkiTeamModuleQuit();
void VkiTeamModuleRegister();

// The player identifier in the slot; 0 for an empty slot, a slot outside the team or no team.
uint32_t VkeTeamMemberGet(uint32_t guidTeam, int32_t slot);
// Stores the identifier, loaded or not; it takes effect at the next initialisation.
void VkeTeamMemberSet(uint32_t guidTeam, uint32_t guidPlayer, int32_t slot);
