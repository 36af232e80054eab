// The league schedule: for each team its games in order, with opponent and venue.
#pragma once

#include <cstdint>

void VkiScheduleModuleBoot();
void VkiScheduleModuleQuit();
void VkiScheduleModuleRegister();

// The opponent's team number; -1 when the schedule is not loaded or team or game is out of range.
int32_t VkeScheduleOpponentGet(uint32_t guid, int32_t team, int32_t game);
// 1 for a home game; 0 when away, not loaded or out of range.
int32_t VkeScheduleVenueGet(uint32_t guid, int32_t team, int32_t game);
int32_t VkeScheduleGamePerTeamCntGet(uint32_t guid);
