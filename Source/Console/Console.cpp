// The Console module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Console/Console.h"

void VkiConsoleModuleBoot() {}

void VkiConsoleModuleQuit() {}
