// The Quat module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Quat/Quat.h"

void VkiQuatModuleBoot() {}

void VkiQuatModuleQuit() {}
