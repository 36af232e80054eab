// The Area module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Area/Area.h"

void VkiAreaModuleBoot() {}

void VkiAreaModuleQuit() {}
