// The Event module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Event/Event.h"

void VkiEventModuleBoot() {}

void VkiEventModuleQuit() {}

void VkiEventRefresh() {}
void VkeEventRefresh() { VkiEventRefresh(); }
