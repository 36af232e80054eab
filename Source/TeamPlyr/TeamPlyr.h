// The team player module's interface: placed members with element slots (dictionary element
// identifiers) and a rig, the players of teams.
#pragma once

#include <cstdint>

void VkiTeamPlyrModuleBoot();
void VkiTeamPlyrModuleQuit();
void VkiTeamPlyrModuleRegister();

// Stores the rig used at the next initialisation of the player's team.
void VkeTeamPlyrRigSet(uint32_t guidPlayer, uint32_t guidRig);
