// The Pvs module's script globals.
#include "Source/Pvs/Pvs.h"

void VkiPvsModuleRegister() {}
