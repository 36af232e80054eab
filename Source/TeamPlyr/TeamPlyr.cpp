// The TeamPlyr module's boot and quit (its members and state arrive with the module's own work).
#include "Source/TeamPlyr/TeamPlyr.h"

void VkiTeamPlyrModuleBoot() {}

void VkiTeamPlyrModuleQuit() {}
