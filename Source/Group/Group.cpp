// The Group module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Group/Group.h"

void VkiGroupModuleBoot() {}

void VkiGroupModuleQuit() {}
