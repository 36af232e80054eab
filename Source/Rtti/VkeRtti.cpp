// The Rtti module's script globals.
#include "Source/Rtti/Rtti.h"

void VkiRttiModuleRegister() {}
