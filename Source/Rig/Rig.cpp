// The Rig module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Rig/Rig.h"

void VkiRigModuleBoot() {}

void VkiRigModuleQuit() {}
