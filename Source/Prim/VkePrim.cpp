// The Prim module's script globals.
#include "Source/Prim/Prim.h"

void VkiPrimModuleRegister() {}
