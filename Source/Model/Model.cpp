// The Model module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Model/Model.h"

void VkiModelModuleBoot() {}

void VkiModelModuleQuit() {}
