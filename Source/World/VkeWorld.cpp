// The World module's script globals.
#include "Source/World/World.h"

void VkiWorldModuleRegister() {}
