// The Trig module's script globals.
#include "Source/Trig/Trig.h"

void VkiTrigModuleRegister() {}
