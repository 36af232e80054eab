// The Console module's script globals.
#include "Source/Console/Console.h"

void VkiConsoleModuleRegister() {}
