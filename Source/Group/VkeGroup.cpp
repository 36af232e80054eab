// The Group module's script globals.
#include "Source/Group/Group.h"

void VkiGroupModuleRegister() {}
