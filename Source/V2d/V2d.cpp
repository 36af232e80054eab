// The v2d module's boot and quit: stateless, nothing to do.
#include "Source/V2d/V2d.h"

void VkiV2dModuleBoot() {}
void VkiV2dModuleQuit() {}
