// The Dict module's script globals.
#include "Source/Dict/Dict.h"

void VkiDictModuleRegister() {}
