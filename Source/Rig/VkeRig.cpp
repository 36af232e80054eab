// The rig module has no script globals: motions and teams reach rigs through the look-ups.
#include "Source/Rig/Rig.h"

void VkiRigModuleRegister() {}
