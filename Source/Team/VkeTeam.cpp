// The Team module's script globals.
#include "Source/Team/Team.h"

void VkiTeamModuleRegister() {}
