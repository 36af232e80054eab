// The Data module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Data/Data.h"

void VkiDataModuleBoot() {}

void VkiDataModuleQuit() {}
