// The Layout module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Layout/Layout.h"

void VkiLayoutModuleBoot() {}

void VkiLayoutModuleQuit() {}
