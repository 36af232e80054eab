// The Input module's script globals.
#include "Source/Input/Input.h"

void VkiInputModuleRegister() {}
