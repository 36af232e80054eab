// The NodeNet module's boot and quit (its members and state arrive with the module's own work).
#include "Source/NodeNet/NodeNet.h"

void VkiNodeNetModuleBoot() {}

void VkiNodeNetModuleQuit() {}
