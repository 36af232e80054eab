// The File module's script globals.
#include "Source/File/File.h"

void VkiFileModuleRegister() {}
