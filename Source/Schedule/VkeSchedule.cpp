// The Schedule module's script globals.
#include "Source/Schedule/Schedule.h"

void VkiScheduleModuleRegister() {}
