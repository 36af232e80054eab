// The Schedule module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Schedule/Schedule.h"

void VkiScheduleModuleBoot() {}

void VkiScheduleModuleQuit() {}
