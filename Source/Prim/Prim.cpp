// The Prim module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Prim/Prim.h"

void VkiPrimModuleBoot() {}

void VkiPrimModuleQuit() {}
