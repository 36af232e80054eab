// The Num module's script globals.
#include "Source/Num/Num.h"

void VkiNumModuleRegister() {}
