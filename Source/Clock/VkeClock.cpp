// The Clock module's script globals.
#include "Source/Clock/Clock.h"

void VkiClockModuleRegister() {}
