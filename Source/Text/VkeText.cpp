// The Text module's script globals.
#include "Source/Text/Text.h"

void VkiTextModuleRegister() {}
