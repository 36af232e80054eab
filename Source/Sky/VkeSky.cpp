// The Sky module's script globals.
#include "Source/Sky/Sky.h"

void VkiSkyModuleRegister() {}
