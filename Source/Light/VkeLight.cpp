// The Light module's script globals.
#include "Source/Light/Light.h"

void VkiLightModuleRegister() {}
