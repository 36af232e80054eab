// The Transform module's script globals.
#include "Source/Transform/Transform.h"

void VkiTransformModuleRegister() {}
