// The TeamElem module's script globals.
#include "Source/TeamElem/TeamElem.h"

void VkiTeamElemModuleRegister() {}
