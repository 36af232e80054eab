// The V3d module's script globals.
#include "Source/V3d/V3d.h"

void VkiV3dModuleRegister() {}
