// The Card module's script globals.
#include "Source/Card/Card.h"

void VkiCardModuleRegister() {}
