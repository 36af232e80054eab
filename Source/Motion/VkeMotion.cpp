// The Motion module's script globals.
#include "Source/Motion/Motion.h"

void VkiMotionModuleRegister() {}
