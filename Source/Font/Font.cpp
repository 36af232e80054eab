// The Font module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Font/Font.h"

void VkiFontModuleBoot() {}

void VkiFontModuleQuit() {}
