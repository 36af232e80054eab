// The Quat module's script globals.
#include "Source/Quat/Quat.h"

void VkiQuatModuleRegister() {}
