// The TeamElem module's boot and quit (its members and state arrive with the module's own work).
#include "Source/TeamElem/TeamElem.h"

void VkiTeamElemModuleBoot() {}

void VkiTeamElemModuleQuit() {}
