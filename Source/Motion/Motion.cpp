// The Motion module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Motion/Motion.h"

void VkiMotionModuleBoot() {}

void VkiMotionModuleQuit() {}
