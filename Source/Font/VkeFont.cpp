// The Font module's script globals.
#include "Source/Font/Font.h"

void VkiFontModuleRegister() {}
