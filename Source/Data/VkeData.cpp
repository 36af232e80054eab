// The Data module's script globals.
#include "Source/Data/Data.h"

void VkiDataModuleRegister() {}
