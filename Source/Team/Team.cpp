// The Team module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Team/Team.h"

void VkiTeamModuleBoot() {}

void VkiTeamModuleQuit() {}
