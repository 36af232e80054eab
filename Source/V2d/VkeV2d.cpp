// The V2d module's script globals.
#include "Source/V2d/V2d.h"

void VkiV2dModuleRegister() {}
