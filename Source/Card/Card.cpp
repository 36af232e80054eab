// The Card module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Card/Card.h"

void VkiCardModuleBoot() {}

void VkiCardModuleQuit() {}
