// The Area module's script globals.
#include "Source/Area/Area.h"

void VkiAreaModuleRegister() {}
