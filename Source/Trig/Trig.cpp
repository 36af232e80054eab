// The Trig module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Trig/Trig.h"

void VkiTrigModuleBoot() {}

void VkiTrigModuleQuit() {}
