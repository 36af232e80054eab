// The Clock module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Clock/Clock.h"

void VkiClockModuleBoot() {}

void VkiClockModuleQuit() {}

void VkeClockModuleRefresh() {}
void VkiClockModuleTimestepProfile(int32_t) {}
