// The Light module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Light/Light.h"

void VkiLightModuleBoot() {}

void VkiLightModuleQuit() {}
