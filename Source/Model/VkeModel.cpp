// The Model module's script globals.
#include "Source/Model/Model.h"

void VkiModelModuleRegister() {}
