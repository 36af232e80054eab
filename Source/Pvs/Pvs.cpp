// The Pvs module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Pvs/Pvs.h"

void VkiPvsModuleBoot() {}

void VkiPvsModuleQuit() {}
