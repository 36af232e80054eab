// The Ui module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Ui/Ui.h"

void VkiUiModuleBoot() {}

void VkiUiModuleQuit() {}
