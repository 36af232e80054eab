// The V2d module's boot and quit (its members and state arrive with the module's own work).
#include "Source/V2d/V2d.h"

void VkiV2dModuleBoot() {}

void VkiV2dModuleQuit() {}
