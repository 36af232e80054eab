// The TeamDict module's boot and quit (its members and state arrive with the module's own work).
#include "Source/TeamDict/TeamDict.h"

void VkiTeamDictModuleBoot() {}

void VkiTeamDictModuleQuit() {}
