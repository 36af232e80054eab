// The Layout module's script globals.
#include "Source/Layout/Layout.h"

void VkiLayoutModuleRegister() {}
