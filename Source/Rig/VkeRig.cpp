// The Rig module's script globals.
#include "Source/Rig/Rig.h"

void VkiRigModuleRegister() {}
