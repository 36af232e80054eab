// The Ui module's script globals.
#include "Source/Ui/Ui.h"

void VkiUiModuleRegister() {}
