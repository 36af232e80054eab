// The Dict module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Dict/Dict.h"

void VkiDictModuleBoot() {}

void VkiDictModuleQuit() {}
