// The TeamPlyr module's script globals.
#include "Source/TeamPlyr/TeamPlyr.h"

void VkiTeamPlyrModuleRegister() {}
