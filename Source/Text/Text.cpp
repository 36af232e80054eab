// The Text module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Text/Text.h"

void VkiTextModuleBoot() {}

void VkiTextModuleQuit() {}
