// The TeamDict module's script globals.
#include "Source/TeamDict/TeamDict.h"

void VkiTeamDictModuleRegister() {}
