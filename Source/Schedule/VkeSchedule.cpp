// The schedule module's script globals.
#include "Source/Schedule/Schedule.h"
#include "Source/Script/ScriptCallIn.h"

// Each string pairs a function with its letters, arguments before the '>' and the result after,
// which registration checks against the C++ types.
void VkiScheduleModuleRegister() {
  VkiScriptCallInReg(VkeScheduleOpponentGet, "VkgScheduleOpponentGet", "gii>i");
  VkiScriptCallInReg(VkeScheduleVenueGet, "VkgScheduleVenueGet", "gii>?");
  VkiScriptCallInReg(VkeScheduleGamePerTeamCntGet, "VkgScheduleGamePerTeamCntGet", "g>i");
}
