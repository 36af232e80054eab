// The Num module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Num/Num.h"

void VkiNumModuleBoot() {}

void VkiNumModuleQuit() {}
