// The V3d module's boot and quit (its members and state arrive with the module's own work).
#include "Source/V3d/V3d.h"

void VkiV3dModuleBoot() {}

void VkiV3dModuleQuit() {}
