// The Rtti module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Rtti/Rtti.h"

void VkiRttiModuleBoot() {}

void VkiRttiModuleQuit() {}
