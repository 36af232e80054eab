// The Map module's script globals.
#include "Source/Map/Map.h"

void VkiMapModuleRegister() {}
