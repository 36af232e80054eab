// The Event module's script globals.
#include "Source/Event/Event.h"

void VkiEventModuleRegister() {}
