// The Transform module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Transform/Transform.h"

void VkiTransformModuleBoot() {}

void VkiTransformModuleQuit() {}
